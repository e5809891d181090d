#include "Kiv/System/Um/Internal/Config/Role.hpp"

#include "Kiv/System/Commons/KeyNotFoundException.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"
#include "Kiv/System/Commons/Xml/XmlWriter.hpp"

#include <algorithm>

namespace Kiv::System::Um::Internal::Config
{

const char* const Role::UnauthenticatedRole = "Unauthenticated";

Role::Role() : name(UnauthenticatedRole) {}

void Role::ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext&)
{
    name = reader.GetAttributeValue<String>("rolename");
}

void Role::WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext&)
{
    writer.WriteStartElement("Role");
    writer.SetAttributeValue("rolename", name);
    writer.WriteEndElement();
}

void RoleList::AddRole(const Role& role)
{
    if (!Contains(role.GetName()))
    {
        roles.push_back(role);
    }
}

void RoleList::RemoveRole(const String& name)
{
    const auto position =
        std::find_if(roles.begin(), roles.end(), [&](const Role& role) { return role.GetName() == name; });
    if (position == roles.end())
    {
        throw System::Commons::KeyNotFoundException("{0}: Role \"{1}\" not found in UserList", "RemoveRole", name);
    }
    roles.erase(position);
}

std::shared_ptr<Role> RoleList::GetRoleByName(const String& name) const
{
    for (const Role& role : roles)
    {
        if (role.GetName() == name)
        {
            return std::make_shared<Role>(role);
        }
    }
    return nullptr;
}

bool RoleList::Contains(const String& name) const
{
    return std::any_of(roles.begin(), roles.end(), [&](const Role& role) { return role.GetName() == name; });
}

void RoleList::ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context)
{
    if (reader.IsEmptyElement())
    {
        return;
    }
    String name;
    while (reader.TryReadStartElement(name, false))
    {
        if (name == "Role")
        {
            Role role;
            role.ReadXml(reader, context);
            AddRole(role);
        }
        else
        {
            context.InvalidXmlElementOccurs(reader, name.CStr());
            reader.SkipElementContent();
        }
        reader.ReadEndElement();
    }
}

void RoleList::WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context)
{
    writer.WriteStartElement("RoleList");
    for (Role& role : roles)
    {
        role.WriteXml(writer, context);
    }
    writer.WriteEndElement();
}

} // namespace Kiv::System::Um::Internal::Config
