#include "Kiv/System/Um/Internal/Config/Userpassword.hpp"

#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlWriter.hpp"

namespace Kiv::System::Um::Internal::Config
{

Userpassword::Userpassword() : timepointSet(DateTime::GetUtcNow()) {}

Userpassword::Userpassword(const String& hashedPassword, const DateTime& timepointSet)
    : hashedPassword(hashedPassword), timepointSet(timepointSet)
{
}

void Userpassword::ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext&)
{
    hashedPassword = reader.GetAttributeValue<String>("hash");
    if (!hashedPassword.empty())
    {
        timepointSet = DateTime::FromIso8601String(reader.GetAttributeValue<String>("setDate"));
    }
}

void Userpassword::WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext&)
{
    writer.WriteStartElement("PasswordHistory");
    writer.SetAttributeValue("hash", hashedPassword);
    writer.SetAttributeValue("setDate", timepointSet.ToIso8601String());
    writer.WriteEndElement();
}

} // namespace Kiv::System::Um::Internal::Config
