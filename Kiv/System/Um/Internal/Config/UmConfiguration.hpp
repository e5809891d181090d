#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Configuration/ConfigurationSettings.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"
#include "Kiv/System/Commons/Xml/MultiXmlConfigDocument.hpp"
#include "Kiv/System/Um/Internal/Config/PermissionSetList.hpp"
#include "Kiv/System/Um/Internal/Config/PolicyConfig/PolicyConfiguration.hpp"
#include "Kiv/System/Um/Internal/Config/Role.hpp"

#include <set>

namespace Kiv::System::Um::Internal::Config
{

// The content of "UmConfigurationDocument": roles, permission database and
// policy configuration; documents of one load add up. No lock: the user
// manager serialises access (one configuration lock for both shares).
class UmConfiguration : public System::Commons::Xml::IXmlSerializable,
                        private System::Commons::Diagnostics::Logging::Loggable<UmConfiguration>
{
public:
    UmConfiguration() = default;
    UmConfiguration(const UmConfiguration&) = default;
    UmConfiguration& operator=(const UmConfiguration&) = default;
    ~UmConfiguration() override = default;

    RoleList& GetRoleList() noexcept { return roleList; }
    const RoleList& GetRoleList() const noexcept { return roleList; }
    PermissionSetList& GetPermissionSetList() noexcept { return permissionSets; }
    const PermissionSetList& GetPermissionSetList() const noexcept { return permissionSets; }
    PolicyConfig::PolicyConfiguration& GetPolicyConfiguration() noexcept { return policyConfiguration; }
    const PolicyConfig::PolicyConfiguration& GetPolicyConfiguration() const noexcept { return policyConfiguration; }

    // Warns of role sets whose role the role list lacks; changes nothing.
    void CheckForRolePermissionMismatch() const;
    // Falls back to the built-in policy configuration when a recognised rule
    // set or the session policy is missing.
    void CheckAndFixInvalidPolicyConfig();
    void SetUserManagerRoleList(const RoleList& roles);

    void ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context) override;
    // The permission database is written as "PermissionDatabase", the name
    // the reader accepts, so a written document reads back.
    void WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context) override;

private:
    RoleList roleList;
    PermissionSetList permissionSets;
    PolicyConfig::PolicyConfiguration policyConfiguration;
};

// Reads user-management configuration documents, a main file and its
// includes: a file inside the settings folder must load; one from elsewhere
// that fails is excluded with a configuration warning.
class UmConfigDocument : public System::Commons::Xml::MultiXmlConfigDocument,
                         private System::Commons::Diagnostics::Logging::Loggable<UmConfigDocument>
{
public:
    UmConfigDocument(const String& rootName, System::Commons::Xml::IXmlSerializable& content);

    void SetSettingsDir(const String& settingsPath);
    const String& GetSettingsDir() const noexcept { return settingsDir; }
    void Load(const String& path, const String& settingsPath);
    void Load(const System::Commons::Configuration::ConfigurationSettings& settings, const String& settingsPath);
    void ResolveWildcards(const String& pattern);
    void LoadOne(const String& path);

private:
    void ReadQueue();

    String settingsDir;
    std::set<String> done;
};

} // namespace Kiv::System::Um::Internal::Config
