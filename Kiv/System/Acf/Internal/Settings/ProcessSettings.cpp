#include "Kiv/System/Acf/Internal/Settings/ProcessSettings.hpp"

#include "Kiv/System/Acf/Internal/AcfXmlReading.hpp"
#include "Kiv/System/Commons/Chrono/Duration.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"

#include <chrono>

namespace Kiv::System::Acf::Internal::Settings
{

namespace
{

// The attribute, when present, as milliseconds.
void ReadDuration(const Commons::Xml::XmlReader& reader, const char* attribute, std::int64_t& milliseconds)
{
    Kiv::BasicString<char> text;
    if (!reader.TryGetAttributeValue(attribute, text))
    {
        return;
    }
    Commons::Chrono::Duration duration;
    if (!Commons::Chrono::Duration::TryParse(text.CStr(), duration))
    {
        throw Commons::XmlException("TryGetAttributeValueDuration failed for attribute '{0}' in element '{1}': "
                                    "invalid duration format in value '{2}'",
            attribute, reader.GetElementLocalName(), text);
    }
    std::chrono::milliseconds value{};
    duration.GetDuration(value);
    milliseconds = value.count();
}

} // namespace

void ProcessSettings::ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context)
{
    AcfXmlReading::ReadMandatory(reader, singleProcessXmlName, this->singleProcess);
    ReadDuration(reader, startWaitTimeXmlName, this->startWaitTime);
    ReadDuration(reader, stopWaitTimeXmlName, this->stopWaitTime);
    ReadDuration(reader, watchdogIdleTimeXmlName, this->watchdogIdleTime);
    ReadDuration(reader, watchdogDelayTimeXmlName, this->watchdogDelayTime);
    reader.TryGetAttributeValue(defaultAffinityMaskXmlName, this->defaultAffinityMask);
    AcfXmlReading::ReadNoChildren(reader, context);
}

void ProcessSettings::WriteXml(Commons::Xml::XmlWriter&, Commons::Xml::XmlSerializationContext&)
{
}

} // namespace Kiv::System::Acf::Internal::Settings
