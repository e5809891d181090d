#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

#include <cstdint>
#include <list>
#include <memory>

namespace Kiv::System::Um::Internal::Config
{

// A configured role: its name.
class Role : public System::Commons::Xml::IXmlSerializable
{
public:
    // The role of sessions without a user.
    static const char* const UnauthenticatedRole; // "Unauthenticated"

    Role();
    explicit Role(const String& name) : name(name) {}
    Role(const Role&) = default;
    Role& operator=(const Role&) = default;
    ~Role() override = default;

    const String& GetName() const noexcept { return name; }

    void ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context) override;

private:
    String name;
};

// The roles of the configuration, without duplicates, in the order added.
class RoleList : public System::Commons::Xml::IXmlSerializable
{
public:
    RoleList() = default;
    RoleList(const RoleList&) = default;
    RoleList& operator=(const RoleList&) = default;
    ~RoleList() override = default;

    // A role of a name already present is ignored.
    void AddRole(const Role& role);
    // KeyNotFoundException "{0}: Role \"{1}\" not found in UserList".
    void RemoveRole(const String& name);
    std::shared_ptr<Role> GetRoleByName(const String& name) const;
    bool Contains(const String& name) const;
    std::uint32_t Size() const noexcept { return static_cast<std::uint32_t>(roles.size()); }
    bool Empty() const noexcept { return roles.empty(); }
    void Clear() noexcept { roles.clear(); }
    const std::list<Role>& GetRoles() const noexcept { return roles; }

    // Consecutive "Role" children; stops at the first other child, which is
    // then reported and skipped so the document reading can go on.
    void ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context) override;

private:
    std::list<Role> roles;
};

} // namespace Kiv::System::Um::Internal::Config
