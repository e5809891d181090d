#include "Kiv/System/Commons/Configuration/ThreadConfig.hpp"

#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/XmlException.hpp"

namespace Kiv::System::Commons::Configuration
{

namespace
{

template <class T>
void ReadMandatory(const Xml::XmlReader& reader, const char* attribute, T& value)
{
    if (!reader.TryGetAttributeValue(attribute, value))
    {
        throw XmlException("GetAttributeValue failed for mandatory attribute: {0} elementName: {1}", attribute,
            reader.GetElementLocalName());
    }
}

} // namespace

void ThreadConfig::ReadXml(Xml::XmlReader& reader, Xml::XmlSerializationContext&)
{
    ReadMandatory(reader, "name", this->name);
    ReadMandatory(reader, "priority", this->priority);
    this->cpuAffinity = 0;
    reader.TryGetAttributeValue("cpuAffinity", this->cpuAffinity);
    this->stackSize = 0;
    reader.TryGetAttributeValue("stackSize", this->stackSize);
}

void ThreadConfig::WriteXml(Xml::XmlWriter&, Xml::XmlSerializationContext&)
{
}

Threading::ThreadSettings ThreadConfig::CreateThreadSettings() const
{
    return Threading::ThreadSettings{this->name, this->priority, this->cpuAffinity, this->stackSize};
}

} // namespace Kiv::System::Commons::Configuration
