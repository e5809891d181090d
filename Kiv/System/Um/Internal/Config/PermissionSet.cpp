#include "Kiv/System/Um/Internal/Config/PermissionSet.hpp"

#include "Kiv/System/Commons/XmlException.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"
#include "Kiv/System/Commons/Xml/XmlWriter.hpp"

#include <algorithm>

namespace Kiv::System::Um::Internal::Config
{

using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;

std::vector<String> PermissionSet::TakeIncludedSets()
{
    std::vector<String> taken;
    taken.swap(includedSets);
    return taken;
}

bool PermissionSet::HasPermission(const String& objectName, Operation operation, std::uint32_t gatewayId) const
{
    return std::any_of(permissions.begin(), permissions.end(),
        [&](const Permission& permission) { return permission.Matches(objectName, operation, gatewayId); });
}

void PermissionSet::AddPermission(const Permission& permission)
{
    if (std::find(permissions.begin(), permissions.end(), permission) == permissions.end())
    {
        permissions.push_back(permission);
    }
}

void PermissionSet::AddPermission(const String& object, Operation operation)
{
    AddPermission(Permission(object, operation));
}

bool PermissionSet::Merge(const PermissionSet& other, bool checkNames)
{
    if (checkNames && other.name != name)
    {
        LogFormat(log, LogLevel::Error,
            "PermissionSet::Merge: a permission set tried to merged with different role names, where roles names are "
            "expected to match. role name (merged): {0}, role name (merged into) {1}",
            other.name, name);
        return false;
    }
    includedSets.insert(includedSets.end(), other.includedSets.begin(), other.includedSets.end());
    for (const Permission& permission : other.permissions)
    {
        AddPermission(permission);
    }
    return true;
}

void PermissionSet::ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context)
{
    if (!reader.TryGetAttributeValue("role", name))
    {
        identifiedById = true;
        if (!reader.TryGetAttributeValue("id", name))
        {
            throw System::Commons::XmlException(
                "GetAttributeValue failed for mandatory Role or Id attribute: elementName: {0}",
                reader.GetElementLocalName());
        }
    }
    if (reader.IsEmptyElement())
    {
        return;
    }
    String child;
    while (reader.TryReadStartElement(child, true))
    {
        if (child == "Permission")
        {
            Permission permission;
            permission.ReadXml(reader, context);
            permissions.push_back(permission);
        }
        else if (child == "IncludeSet")
        {
            includedSets.push_back(reader.GetAttributeValue<String>("id"));
        }
        else
        {
            context.InvalidXmlElementOccurs(reader, child.CStr());
            reader.SkipElementContent();
        }
        reader.ReadEndElement();
    }
}

void PermissionSet::WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context)
{
    writer.WriteStartElement("PermissionSet");
    writer.SetAttributeValue(identifiedById ? "id" : "role", name);
    for (const String& included : includedSets)
    {
        writer.WriteStartElement("IncludeSet");
        writer.SetAttributeValue("id", included);
        writer.WriteEndElement();
    }
    for (Permission& permission : permissions)
    {
        permission.WriteXml(writer, context);
    }
    writer.WriteEndElement();
}

} // namespace Kiv::System::Um::Internal::Config
