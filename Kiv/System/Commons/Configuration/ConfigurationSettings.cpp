#include "Kiv/System/Commons/Configuration/ConfigurationSettings.hpp"

#include "Kiv/System/Commons/NotImplementedException.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"

namespace Kiv::System::Commons::Configuration
{

void ConfigurationSettings::ReadXml(Xml::XmlReader& reader, Xml::XmlSerializationContext& context)
{
    using String = Kiv::BasicString<char>;
    String value;
    if (reader.TryGetAttributeValue("path", value))
    {
        this->path = context.ResolvePath(value.CStr());
    }
    String name;
    while (reader.TryReadStartElement(name, true))
    {
        if (name != Xml::XmlSerializationContext::IncludeXmlName)
        {
            context.InvalidXmlElementOccurs(reader, name.CStr());
            reader.SkipElementContent();
        }
        else
        {
            const String include = reader.GetAttributeValue<String>("path");
            this->includes.push_back(context.ResolvePath(include.CStr()));
        }
        reader.ReadEndElement();
    }
}

void ConfigurationSettings::WriteXml(Xml::XmlWriter&, Xml::XmlSerializationContext&)
{
    throw NotImplementedException(NotImplementedException::defaultMessage, "WriteXml");
}

} // namespace Kiv::System::Commons::Configuration
