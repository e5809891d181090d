#include "Kiv/Hardware/Modules/IdentificationData.Linux/UserConfig.hpp"

#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlWriter.hpp"

namespace Kiv::Hardware::Modules::IdentificationData::Linux
{

using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;
using System::Commons::Xml::XmlReader;
using System::Commons::Xml::XmlSerializationContext;
using System::Commons::Xml::XmlWriter;

void UserConfig::ReadXml(XmlReader& reader, XmlSerializationContext&)
{
    String name;
    while (reader.TryReadStartElement(name, false))
    {
        if (name == identificationName || name == identificationNameDeprecated)
        {
            // Both read before either is stored: a missing one changes nothing.
            String newFunction = reader.GetAttributeValue<String>(identificationFunctionName);
            String newLocation = reader.GetAttributeValue<String>(identificationLocationName);
            this->function = std::move(newFunction);
            this->location = std::move(newLocation);
        }
        else
        {
            LogFormat(GetLog(), LogLevel::Warning, "Can not read element {0} from IdentificationData config file", name);
            reader.SkipElementContent();
        }
        reader.ReadEndElement();
    }
}

void UserConfig::WriteXml(XmlWriter& writer, XmlSerializationContext&)
{
    writer.WriteStartElement(identificationName);
    writer.SetAttributeValue(identificationFunctionName, this->function);
    writer.SetAttributeValue(identificationLocationName, this->location);
    writer.WriteEndElement();
}

} // namespace Kiv::Hardware::Modules::IdentificationData::Linux
