#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Configuration/ConfigReader.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"
#include "Kiv/System/Um/Internal/Config/PasswordHistory.hpp"
#include "Kiv/System/Um/Internal/UserManagerResponse.hpp"

#include <cstdint>
#include <list>

namespace Kiv::System::Um::Internal::Config
{

// One configured local user: name, current password hash, roles, the locked,
// admin-rule-set and default-password flags and the password history. Plain
// data: whoever shares it between threads serialises access.
class ConfigUser : public System::Commons::Xml::IXmlSerializable,
                   public System::Commons::Configuration::ConfigReader<ConfigUser>,
                   public System::Commons::Diagnostics::Logging::Loggable<ConfigUser>
{
public:
    using RoleNames = std::list<String>;

    ConfigUser() = default;
    ConfigUser(const String& userName, const String& passwordHash, const RoleNames& roles,
        const PasswordHistory& history);
    ConfigUser(const ConfigUser&) = default;
    ConfigUser& operator=(const ConfigUser&) = default;
    ~ConfigUser() override = default;

    const String& GetUserName() const noexcept { return userName; }
    const String& GetPasswordHash() const noexcept { return passwordHash; }
    bool HasRole(const String& role) const;
    const RoleNames& GetRoles() const noexcept { return roles; }
    bool IsUserLocked() const noexcept { return locked; }
    void LockUser() noexcept { locked = true; }
    void UnlockUser() noexcept { locked = false; }
    bool HasAdminRulesetAssigned() const noexcept { return adminRulesetAssigned; }
    void AssignAdminRuleset(bool value) noexcept { adminRulesetAssigned = value; }
    bool IsUsingDefaultPassword() const noexcept { return usingDefaultPassword; }
    void SetDefaultPasswordActive(bool value) noexcept { usingDefaultPassword = value; }

    void ChangePassword(const Userpassword& entry, std::uint32_t historyLimit);
    void ChangePassword(const String& hash, std::uint32_t historyLimit);
    void OverwritePassword(const Userpassword& entry, std::uint32_t historyLimit);
    void OverwritePassword(const String& hash, std::uint32_t historyLimit);
    void UpdatePasswordHistory(const Userpassword& entry, std::uint32_t historyLimit);
    void UpdatePasswordHistory(const String& hash, std::uint32_t historyLimit);
    void TruncatePasswordHistory(std::uint32_t count) { history.TruncateOldest(count); }
    PasswordHistory GetPasswordHistory() const { return history; }

    // ArgumentException (and the code set) for a role held already / not held.
    void AddRoleMembership(const String& role, UserManagerResponse& response);
    void RemoveRoleMembership(const String& role, UserManagerResponse& response);

    Userpassword ReadPasswordHistoryElement(
        System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context) const;
    void ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context) override;

private:
    String userName;
    String passwordHash;
    RoleNames roles;
    bool locked = false;
    bool adminRulesetAssigned = false;
    bool usingDefaultPassword = true;
    PasswordHistory history;
};

namespace Validators
{
// NoError for a name a new user may have, InvalidUsername otherwise: 1 to 63
// bytes, none of backslash, "(", ")", "$", and nothing that breaks the
// operating system's user databases or paths (control characters, ":", "/",
// a leading "-", the names "." and "..").
UserManagerResponse ValidateUsername(const String& userName);
// Whether a name may be exported to the operating system unchanged: the
// portable set A-Z a-z 0-9 "." "_" "-", no leading "-", at most 32 bytes.
bool IsPortableUsername(const String& userName);
} // namespace Validators

} // namespace Kiv::System::Um::Internal::Config
