#include "Kiv/System/Rsc/Internal/Config/RscConfiguration.hpp"

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"

namespace Kiv::System::Rsc::Internal::Config
{

using Kiv::System::Commons::Xml::XmlReader;
using Kiv::System::Commons::Xml::XmlSerializationContext;
using Kiv::System::Commons::Xml::XmlWriter;

RscConfiguration::RscConfiguration() = default;

RscConfiguration::~RscConfiguration() = default;

void RscConfiguration::ReadXml(XmlReader& reader, XmlSerializationContext& context)
{
    bool settingsRead = false;
    String name;
    while (reader.TryReadStartElement(name, true))
    {
        if (name == rscSettingsXmlName)
        {
            this->rscSettings.ReadXml(reader, context);
            settingsRead = true;
        }
        else
        {
            context.InvalidXmlElementOccurs(reader, name.CStr());
            reader.SkipElementContent();
        }
        reader.ReadEndElement();
    }
    if (!settingsRead)
    {
        context.MissingXmlElementOccurs(reader, rscSettingsXmlName);
    }
}

void RscConfiguration::WriteXml(XmlWriter&, XmlSerializationContext&)
{
}

} // namespace Kiv::System::Rsc::Internal::Config
