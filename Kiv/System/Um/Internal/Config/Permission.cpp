#include "Kiv/System/Um/Internal/Config/Permission.hpp"

#include "Kiv/Exception.hpp"
#include "Kiv/TypeName.hpp"
#include "Kiv/System/Commons/XmlException.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlWriter.hpp"

namespace Kiv::System::Um::Internal::Config
{

Permission::Permission(const String& object, Operation operation, std::uint32_t gatewayId)
    : object(object), operation(operation), gatewayId(gatewayId)
{
}

bool Permission::CheckObject(const String& objectName) const
{
    if (EndsWith('*', object))
    {
        return StartWith(object, objectName, object.size() - 1);
    }
    return object == objectName;
}

void Permission::ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext&)
{
    object = reader.GetAttributeValue<String>("object");
    String text;
    if (!reader.TryGetAttributeValue("operation", text))
    {
        throw System::Commons::XmlException(
            "GetAttributeValueEnum failed for mandatory attribute: {0} elementName: {1}", "operation",
            reader.GetElementLocalName());
    }
    if (!Kiv::TryGetEnumValue(text.CStr(), operation))
    {
        throw Kiv::Exception("Invalid string for Enum '{0}' occurs: {1}", TypeName<Operation>().GetName(), text);
    }
    gatewayId = DefaultGatewayId;
    // The cast of the reader refuses a leading "-" instead of wrapping it.
    reader.TryGetAttributeValue("gatewayId", gatewayId);
}

void Permission::WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext&)
{
    String text;
    if (!GetEnumFlagsDictionary(operation).TryGetText(operation, text))
    {
        throw Kiv::Exception("Invalid value for Enum '{0}' occurs: {1}", TypeName<Operation>().GetName(), text);
    }
    writer.WriteStartElement("Permission");
    writer.SetAttributeValue("object", object);
    writer.SetAttributeValue("operation", text);
    if (gatewayId != DefaultGatewayId)
    {
        writer.SetAttributeValue("gatewayId", gatewayId);
    }
    writer.WriteEndElement();
}

} // namespace Kiv::System::Um::Internal::Config
