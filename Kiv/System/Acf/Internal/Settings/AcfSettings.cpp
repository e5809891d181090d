#include "Kiv/System/Acf/Internal/Settings/AcfSettings.hpp"

#include "Kiv/System/Acf/Internal/AcfXmlReading.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"

namespace Kiv::System::Acf::Internal::Settings
{

void AcfSettings::ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context)
{
    Kiv::BasicString<char> name;
    while (reader.TryReadStartElement(name, true))
    {
        if (name == Commons::Xml::XmlSerializationContext::IncludesXmlName)
        {
            context.ReadIncludesElement(reader);
        }
        else if (name == EnvironmentVariables::elementXmlName)
        {
            this->environmentVariables.ReadXml(reader, context);
        }
        else if (name == LogSettings::elementXmlName)
        {
            this->logSettings.ReadXml(reader, context);
        }
        else if (name == NmSettings::elementXmlName)
        {
            this->nmSettings.ReadXml(reader, context);
        }
        else if (name == ProcessSettings::elementXmlName)
        {
            this->processSettings.ReadXml(reader, context);
        }
        else if (name == RscSettings::elementXmlName)
        {
            this->rscSettings.ReadXml(reader, context);
        }
        else if (name == SecuritySettings::elementXmlName)
        {
            this->securitySettings.ReadXml(reader, context);
        }
        else
        {
            AcfXmlReading::SkipUnknownChild(reader, context, name);
        }
        reader.ReadEndElement();
    }
}

void AcfSettings::WriteXml(Commons::Xml::XmlWriter&, Commons::Xml::XmlSerializationContext&)
{
    AcfXmlReading::ThrowWriteNotSupported();
}

void AcfSettings::ResolveAndPublish(bool reset)
{
    this->environmentVariables.Publish(reset);
    this->rscSettings.ResolvePaths();
    this->logSettings.ResolvePaths();
    this->securitySettings.ResolvePaths();
    this->nmSettings.ResolvePaths();
}

} // namespace Kiv::System::Acf::Internal::Settings
