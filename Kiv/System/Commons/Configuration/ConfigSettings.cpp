#include "Kiv/System/Commons/Configuration/ConfigSettings.hpp"

#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"

namespace Kiv::System::Commons::Configuration
{

void ConfigSettings::ReadXml(Xml::XmlReader& reader, Xml::XmlSerializationContext& context)
{
    const Kiv::BasicString<char> value = reader.GetAttributeValue<Kiv::BasicString<char>>("path");
    this->path = context.ResolvePath(value.CStr());
}

void ConfigSettings::WriteXml(Xml::XmlWriter&, Xml::XmlSerializationContext&)
{
}

} // namespace Kiv::System::Commons::Configuration
