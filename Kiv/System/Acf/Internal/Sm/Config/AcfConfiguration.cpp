#include "Kiv/System/Acf/Internal/Sm/Config/AcfConfiguration.hpp"

#include "Kiv/System/Acf/Internal/AcfXmlReading.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"

namespace Kiv::System::Acf::Internal::Sm::Config
{

void AcfConfiguration::ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context)
{
    Kiv::BasicString<char> name;
    while (reader.TryReadStartElement(name, true))
    {
        if (name == Commons::Xml::XmlSerializationContext::IncludesXmlName)
        {
            context.ReadIncludesElement(reader);
        }
        else if (name == Processes::elementXmlName)
        {
            this->processes.ReadXml(reader, context);
        }
        else if (name == Libraries::elementXmlName)
        {
            this->libraries.ReadXml(reader, context);
        }
        else if (name == Components::elementXmlName)
        {
            this->components.ReadXml(reader, context);
        }
        else
        {
            AcfXmlReading::SkipUnknownChild(reader, context, name);
        }
        reader.ReadEndElement();
    }
}

void AcfConfiguration::WriteXml(Commons::Xml::XmlWriter&, Commons::Xml::XmlSerializationContext&)
{
    AcfXmlReading::ThrowWriteNotSupported();
}

bool AcfConfiguration::Equals(const AcfConfiguration& other) const
{
    return this->processes.Equals(other.processes) && this->libraries.Equals(other.libraries)
           && this->components.Equals(other.components);
}

void AcfConfiguration::ResolveMultiProcessItems(bool singleProcess, const Kiv::BasicString<char>& applicationName)
{
    this->components.ResolveEmptyProcessItems(this->processes);
    this->components.ResolveMultiProcessItems(this->processes, singleProcess, applicationName);
}

} // namespace Kiv::System::Acf::Internal::Sm::Config
