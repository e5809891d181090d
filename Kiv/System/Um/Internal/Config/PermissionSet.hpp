#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"
#include "Kiv/System/Um/Internal/Config/Permission.hpp"

#include <cstdint>
#include <vector>

namespace Kiv::System::Um::Internal::Config
{

// The permissions of one role, or of a set known by an id that other sets
// include. Copies are deep. No lock: questions on a set nobody changes may
// come from any thread.
class PermissionSet : public System::Commons::Xml::IXmlSerializable,
                      private System::Commons::Diagnostics::Logging::Loggable<PermissionSet>
{
public:
    using Operation = Um::Commons::Operation;

    PermissionSet() = default;
    PermissionSet(const String& name, bool identifiedById) : name(name), identifiedById(identifiedById) {}
    PermissionSet(const PermissionSet&) = default;
    PermissionSet& operator=(const PermissionSet&) = default;
    ~PermissionSet() override = default;

    const String& GetName() const noexcept { return name; }
    bool IsIdentifiedById() const noexcept { return identifiedById; }
    const std::vector<Permission>& GetPermissions() const noexcept { return permissions; }
    const std::vector<String>& GetIncludedSets() const noexcept { return includedSets; }
    std::vector<String> TakeIncludedSets();
    void AddIncludedSet(const String& setName) { includedSets.push_back(setName); }

    // True at the first permission (in list order) that Matches; included
    // sets are not consulted.
    bool HasPermission(const String& objectName, Operation operation, std::uint32_t gatewayId) const;
    // Appends unless an equal permission is present.
    void AddPermission(const Permission& permission);
    void AddPermission(const String& object, Operation operation);
    // Appends the other's includes and permissions; with the name check,
    // differently named sets are left alone (Error log, false).
    bool Merge(const PermissionSet& other, bool checkNames);

    void ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context) override;

private:
    String name;
    std::vector<Permission> permissions;
    bool identifiedById = false;
    std::vector<String> includedSets;
};

} // namespace Kiv::System::Um::Internal::Config
