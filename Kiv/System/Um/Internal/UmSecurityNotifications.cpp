#include "Kiv/System/Um/Internal/UmSecurityNotifications.hpp"

#include "Kiv/System/Nm/NotificationManager.hpp"
#include "Kiv/System/NmPayload/Security/SessionTokenTag.hpp"
#include "Kiv/System/Security/SecurityContext.hpp"

namespace Kiv::System::Um::Internal
{

using Nm::Severity;

const char* const UmSecurityNotifications::notificationSenderName = "User Manager";
const char* const UmSecurityNotifications::notificationNameHeader = "Security.Kiv.System.Um.";

namespace
{

struct Entry
{
    const char* suffix;
    Severity severity;
};

// In the order of registration.
constexpr Entry entries[] = {
    {"SessionCreated", Severity::Info}, {"SessionFailed", Severity::Warning}, {"SessionClosed", Severity::Info},
    {"CertSessionCreated", Severity::Info}, {"CertSessionClosed", Severity::Info},
    {"CertSessionFailed", Severity::Warning}, {"UserAddedToPenaltyList", Severity::Info},
    {"UserPenaltyTimeElapsed", Severity::Info}, {"UserPenaltyTimeIncreased", Severity::Info},
    {"UserAdded", Severity::Info}, {"AddUserFailed", Severity::Error}, {"UserRemoved", Severity::Info},
    {"RemoveUserFailed", Severity::Error}, {"UserRoleAdded", Severity::Info}, {"AddUserRoleFailed", Severity::Error},
    {"UserRoleRemoved", Severity::Info}, {"RemoveUserRoleFailed", Severity::Error},
    {"PasswordChanged", Severity::Info}, {"ChangePasswordFailed", Severity::Error},
    {"UserAuthenticationEnabled", Severity::Info}, {"UserAuthenticationDisabled", Severity::Info},
    {"EnableAuthenticationFailed", Severity::Error}, {"DisableAuthenticationFailed", Severity::Error},
    {"UserAuthenticationInitiallyEnabled", Severity::Info}, {"UserAuthenticationInitiallyDisabled", Severity::Warning},
    {"Ldap.ConfigChanged", Severity::Info}, {"Ldap.ConfigFailed", Severity::Error},
    {"Ldap.ServerLoggedIn", Severity::Info}, {"Ldap.ServerLoginFailed", Severity::Error},
    {"Ldap.ServerSetuped", Severity::Info}, {"Ldap.ServerSetupFailed", Severity::Error},
    {"Ldap.LdapEnabled", Severity::Info}, {"Ldap.LdapDisabled", Severity::Info},
    {"PasswordPolicy.ConfigInvalid", Severity::Error}, {"PasswordPolicy.EmptyBlocklist", Severity::Warning},
    {"PasswordPolicy.NewPasswordInvalid", Severity::Info}, {"PasswordPolicy.PasswordExpired", Severity::Critical},
    {"PasswordPolicy.PasswordExpiringSoon", Severity::Warning}, {"UserWasLocked", Severity::Info},
    {"UserWasUnlocked", Severity::Info}, {"UserRulesetChanged", Severity::Info},
    {"PolicyConfiguration.AdminRolerulesetChanged", Severity::Info},
    {"PolicyConfiguration.DefaultRolerulesetChanged", Severity::Info},
    {"PolicyConfiguration.GlobalBlocklistChanged", Severity::Info},
    {"PolicyConfiguration.SessionPolicyChanged", Severity::Info}, {"Modules.ConfigInvalid", Severity::Error},
    {"Modules.Error", Severity::Error}, {"Modules.AuthenticationProviderRegistered", Severity::Info},
    {"Modules.AuthenticationProviderUnregistered", Severity::Info},
    {"Modules.AuthorizationProviderRegistered", Severity::Info},
    {"Modules.AuthorizationProviderUnregistered", Severity::Info}, {"Configuration.Warning", Severity::Warning},
    {"SystemUseNotificationSet", Severity::Info}, {"SetSystemUseNotificationFailed", Severity::Error},
};
static_assert(std::size(entries) == static_cast<std::size_t>(UmSecurityNotifications::Id::Count));

} // namespace

UmSecurityNotifications::UmSecurityNotifications()
{
    Register(Nm::NotificationManager::GetInstance());
}

UmSecurityNotifications::UmSecurityNotifications(Nm::INotificationSending& sending)
{
    Register(sending);
}

UmSecurityNotifications::~UmSecurityNotifications()
{
    for (auto position = registrations.rbegin(); position != registrations.rend(); ++position)
    {
        position->reset();
    }
}

void UmSecurityNotifications::Register(Nm::INotificationSending& sending)
{
    for (std::size_t index = 0; index < registrations.size(); ++index)
    {
        registrations[index] = std::make_unique<Registration>(
            GetNotificationName(static_cast<Id>(index)), notificationSenderName, entries[index].severity, sending);
    }
}

String UmSecurityNotifications::GetNotificationName(Id id)
{
    return String(notificationNameHeader) + entries[static_cast<std::size_t>(id)].suffix;
}

String UmSecurityNotifications::TokenText(std::uint32_t token)
{
    return token == 0 ? String("00000000") : NmPayload::Security::SessionTokenTag(token);
}

std::uint32_t UmSecurityNotifications::GetCurrentSecurityToken() const
{
    return Security::SecurityContext::HasCurrent() ? Security::SecurityContext::GetCurrent().token : 0;
}

void UmSecurityNotifications::Send(Id id, const String& message)
{
    registrations[static_cast<std::size_t>(id)]->SendNotification(message);
}

void UmSecurityNotifications::Send(Id id, const String& message, const Info& info)
{
    registrations[static_cast<std::size_t>(id)]->SendNotification(message, info);
}

namespace
{
UmSecurityNotifications::Info MakeInfo(std::initializer_list<std::pair<const char*, String>> pairs)
{
    UmSecurityNotifications::Info info;
    for (const auto& pair : pairs)
    {
        info.AddInfo(pair.first, pair.second);
    }
    return info;
}
} // namespace

void UmSecurityNotifications::SendSessionCreatedNotification(const String& userName, const String& userRoles,
    const std::uint32_t& token, const String& objectName, const std::uint32_t& openedSessions)
{
    const String tag = TokenText(token);
    Send(Id::SessionCreated,
        String::Format("Session created. User: {0}, User roles: {1}, Security Token: {2}, Object name: {3}, "
                       "currently opened Sessions {4} ",
            userName, userRoles, tag, objectName, openedSessions),
        MakeInfo({{"username", userName}, {"userroles", userRoles}, {"token", tag}, {"objectname", objectName},
            {"opened_sessions", String::Format("{0}", openedSessions)}}));
}

void UmSecurityNotifications::SendSessionFailedNotification(const String& objectName)
{
    Send(Id::SessionFailed, String::Format("Session failed: wrong username or password. Object name: {0}", objectName),
        MakeInfo({{"objectname", objectName}}));
}

void UmSecurityNotifications::SendSessionClosedNotification(
    const std::uint32_t& token, const std::uint32_t& openedSessions, bool timedOut)
{
    const String tag = TokenText(token);
    Send(Id::SessionClosed,
        String::Format("Session with security Token {0} was closed {1}, currently are {2} sessions active", tag,
            timedOut ? "due to timeout" : "", openedSessions),
        MakeInfo({{"token", tag}, {"opened_sessions", String::Format("{0}", openedSessions)}}));
}

void UmSecurityNotifications::SendCertSessionCreatedNotification(
    const String& trustStore, const std::uint32_t& token, const String& objectName)
{
    const String tag = TokenText(token);
    Send(Id::CertSessionCreated,
        String::Format("Certificate Session created. Trust Store: {0}, Security Token: {1}, Object name: {2}",
            trustStore, tag, objectName),
        MakeInfo({{"truststore", trustStore}, {"token", tag}, {"objectname", objectName}}));
}

void UmSecurityNotifications::SendCertSessionFailedNotification(const String& trustStore)
{
    Send(Id::CertSessionFailed,
        String::Format("Certificate Session failed (Invalid Credentials). Trust Store: {0}", trustStore),
        MakeInfo({{"truststore", trustStore}}));
}

void UmSecurityNotifications::SendUserAddedToPenaltyListNotification(
    const String& userName, const std::uint32_t& penaltyTime)
{
    Send(Id::UserAddedToPenaltyList,
        String::Format("User {0} has a login-timeout of {1}ms due to invalid credentials", userName, penaltyTime),
        MakeInfo({{"username", userName}, {"PenaltyTime", String::Format("{0}", penaltyTime)}}));
}

void UmSecurityNotifications::SendUserPenaltyTimeElapsedNotification(const String& userName)
{
    Send(Id::UserPenaltyTimeElapsed,
        String::Format("PenaltyTime of user {0} has expired and can login again.", userName),
        MakeInfo({{"username", userName}}));
}

void UmSecurityNotifications::SendUserPenaltyTimeIncreased(const String& userName, const std::uint32_t& penaltyTime)
{
    Send(Id::UserPenaltyTimeIncreased,
        String::Format("Login-timeout of User {0} was extended to {1}ms due to invalid credentials", userName,
            penaltyTime),
        MakeInfo({{"username", userName}, {"PenaltyTime", String::Format("{0}", penaltyTime)}}));
}

void UmSecurityNotifications::SendUserAddedNotification(const String& userName)
{
    const String tag = TokenText(GetCurrentSecurityToken());
    Send(Id::UserAdded, String::Format("User {0} added. Current Security Token: {1}", userName, tag),
        MakeInfo({{"username", userName}, {"token", tag}}));
}

void UmSecurityNotifications::SendAddUserFailedNotification(const String& userName, const String& error)
{
    const String tag = TokenText(GetCurrentSecurityToken());
    Send(Id::AddUserFailed,
        String::Format("Failed to add user {0}. Error: {1}. Current Security Token: {2}", userName, error, tag),
        MakeInfo({{"username", userName}, {"error", error}, {"token", tag}}));
}

void UmSecurityNotifications::SendUserRemovedNotification(const String& userName)
{
    const String tag = TokenText(GetCurrentSecurityToken());
    Send(Id::UserRemoved, String::Format("User {0} removed. Current Security Token: {1}", userName, tag),
        MakeInfo({{"username", userName}, {"token", tag}}));
}

void UmSecurityNotifications::SendRemoveUserFailedNotification(const String& userName, const String& error)
{
    const String tag = TokenText(GetCurrentSecurityToken());
    Send(Id::RemoveUserFailed,
        String::Format("Failed to remove User {0}. Error: {1}. Current Security Token: {2}", userName, error, tag),
        MakeInfo({{"username", userName}, {"token", tag}, {"error", error}}));
}

void UmSecurityNotifications::SendUserRoleAddedNotification(const String& userName, const String& role)
{
    const String tag = TokenText(GetCurrentSecurityToken());
    Send(Id::UserRoleAdded,
        String::Format("Added role {0} for User {1}. Current Security Token: {2}", role, userName, tag),
        MakeInfo({{"username", userName}, {"role", role}, {"token", tag}}));
}

void UmSecurityNotifications::SendAddUserRoleFailedNotification(const String& userName, const String& role)
{
    const String tag = TokenText(GetCurrentSecurityToken());
    Send(Id::AddUserRoleFailed,
        String::Format("Failed to add role {0} for User {1}. Current Security Token: {2}", role, userName, tag),
        MakeInfo({{"username", userName}, {"token", tag}, {"role", role}}));
}

void UmSecurityNotifications::SendUserRoleRemovedNotification(const String& userName, const String& role)
{
    const String tag = TokenText(GetCurrentSecurityToken());
    Send(Id::UserRoleRemoved,
        String::Format("Removed role {0} of User {1}. Current Security Token: {2}", role, userName, tag),
        MakeInfo({{"username", userName}, {"role", role}, {"token", tag}}));
}

void UmSecurityNotifications::SendRemoveUserRoleFailedNotification(
    const String& userName, const String& role, const String& error)
{
    const String tag = TokenText(GetCurrentSecurityToken());
    Send(Id::RemoveUserRoleFailed,
        String::Format("Failed to remove role {0} of User {1}. Error: {2}. Security Token: {3}", role, userName, error,
            tag),
        MakeInfo({{"username", userName}, {"role", role}, {"token", tag}, {"error", error}}));
}

void UmSecurityNotifications::SendPasswordChangedNotification(const String& userName)
{
    const String tag = TokenText(GetCurrentSecurityToken());
    Send(Id::PasswordChanged, String::Format("Password changed for User {0}. Security Token: {1}", userName, tag),
        MakeInfo({{"username", userName}, {"token", tag}}));
}

void UmSecurityNotifications::SendChangePasswordFailedNotification(const String& userName, const String& error)
{
    const String tag = TokenText(GetCurrentSecurityToken());
    Send(Id::ChangePasswordFailed,
        String::Format("Failed to change password for User {0}. Error: {1}. Current Security Token: {2}", userName,
            error, tag),
        MakeInfo({{"username", userName}, {"token", tag}, {"error", error}}));
}

void UmSecurityNotifications::SendOnUserAuthenticationStateSet(bool enabled)
{
    const String tag = TokenText(GetCurrentSecurityToken());
    Send(enabled ? Id::UserAuthenticationEnabled : Id::UserAuthenticationDisabled,
        String::Format(enabled ? "User Authentication enabled. Current Security Token: {0}"
                               : "User Authentication disabled. Current Security Token: {0}",
            tag),
        MakeInfo({{"token", tag}}));
}

void UmSecurityNotifications::SendOnSetUserAuthenticationStateFailed(bool enable)
{
    if (!enable)
    {
        SendDisableAuthenticationFailedNotification();
        return;
    }
    const String tag = TokenText(GetCurrentSecurityToken());
    Send(Id::EnableAuthenticationFailed,
        String::Format("Failed to enable user authentication. Current Security Token: {0}", tag),
        MakeInfo({{"token", tag}}));
}

void UmSecurityNotifications::SendDisableAuthenticationFailedNotification()
{
    const String tag = TokenText(GetCurrentSecurityToken());
    Send(Id::DisableAuthenticationFailed,
        String::Format("Failed to disable user authentication. Current Security Token: {0}", tag),
        MakeInfo({{"token", tag}}));
}

void UmSecurityNotifications::SendInitialUserAuthenticationState(bool enabled)
{
    if (enabled)
    {
        Send(Id::UserAuthenticationInitiallyEnabled, "User authentication is initially enabled");
    }
    else
    {
        Send(Id::UserAuthenticationInitiallyDisabled, "User authentication is initially disabled");
    }
}

void UmSecurityNotifications::SendUserWasLockedNotification(const String& affectedUser, const String& reason)
{
    const String tag = TokenText(GetCurrentSecurityToken());
    Send(Id::UserWasLocked,
        String::Format("User {0} was locked by Security Token : {1}. {2}", affectedUser, tag, reason),
        MakeInfo({{"affectedUser", affectedUser}, {"token", tag}, {"reason", reason}}));
}

void UmSecurityNotifications::SendUserWasUnlockedNotification(const String& affectedUser, const String& reason)
{
    const String tag = TokenText(GetCurrentSecurityToken());
    Send(Id::UserWasUnlocked,
        String::Format("User {0} was unlocked by Security Token : {1}. {2}", affectedUser, tag, reason),
        MakeInfo({{"affectedUser", affectedUser}, {"token", tag}, {"reason", reason}}));
}

void UmSecurityNotifications::SendUserRulesetChangedNotification(const String& affectedUser, const String& rulesetName)
{
    const String tag = TokenText(GetCurrentSecurityToken());
    Send(Id::UserRulesetChanged,
        String::Format("Ruleset for User {0} was changed to {1} by Security Token : {2}", affectedUser, rulesetName,
            tag),
        MakeInfo({{"affectedUser", affectedUser}, {"token", tag}, {"rulesetName", rulesetName}}));
}

void UmSecurityNotifications::SendOnSetSystemUseNotification(Services::Internal::FileSystemError error)
{
    const String tag = TokenText(GetCurrentSecurityToken());
    if (error == Services::Internal::FileSystemError::None)
    {
        Send(Id::SystemUseNotificationSet,
            String::Format("System Use Notification has been set. Current Security Token: {0}", tag),
            MakeInfo({{"token", tag}}));
        return;
    }
    const String name = String::Format("{0}", error);
    Send(Id::SetSystemUseNotificationFailed,
        String::Format("Failed to set System Use Notification. Error: {0}, Current Security Token: {1}", name, tag),
        MakeInfo({{"error", name}, {"token", tag}}));
}

void UmSecurityNotifications::SendConfigurationWarning(const String& text)
{
    Send(Id::ConfigurationWarning, text);
}

void UmSecurityNotifications::SendRolerulesetConfigurationFileInvalidNotification()
{
    Send(Id::PasswordPolicyConfigInvalid,
        "The Ruleroleset-configuration could not be parsed, falling back to system-default");
}

void UmSecurityNotifications::SendPasswordPolicyBlocklistEmptyNotification(const String& userName)
{
    Send(Id::PasswordPolicyEmptyBlocklist,
        String::Format(
            "Applied passwordPolicy for user {0} demanded blocklist checking, but Blocklist was empty", userName),
        MakeInfo({{"username", userName}}));
}

void UmSecurityNotifications::SendPasswordPolicyNewPasswordNotValidNotification(
    const String& userName, const String& rulesetName, const String& failedCheck)
{
    Send(Id::PasswordPolicyNewPasswordInvalid,
        String::Format("New password for user {0} rejected due to PasswordPolicy from ruleset \"{1}\". Failed check: {2}",
            userName, rulesetName, failedCheck),
        MakeInfo({{"username", userName}, {"failedTest", failedCheck}, {"rolerulesetname", rulesetName}}));
}

void UmSecurityNotifications::SendPasswordPolicyUserpasswordHasExpiredNotification(
    const String& userName, const String& rulesetName)
{
    Send(Id::PasswordPolicyPasswordExpired,
        String::Format("Password for the user {0} has expired due to the restrictions of ruleset \"{1}\"", userName,
            rulesetName),
        MakeInfo({{"username", userName}, {"rolerulesetname", rulesetName}}));
}

void UmSecurityNotifications::SendPasswordPolicyUserpasswordAboutToExpireNotification(
    const String& userName, const String& rulesetName, const String& remainingLifespan)
{
    Send(Id::PasswordPolicyPasswordExpiringSoon,
        String::Format("{0} for the user {1}. Restrictions from ruleset \"{2}\"", remainingLifespan, userName,
            rulesetName),
        MakeInfo({{"username", userName}, {"rolerulesetname", rulesetName}, {"remainingLifespan", remainingLifespan}}));
}

void UmSecurityNotifications::SendDefaultRolerulesetChangedNotification()
{
    Send(Id::DefaultRolerulesetChanged, "Roleruleset 'default' was changed. Changes will be applied on reboot.");
}

void UmSecurityNotifications::SendAdminRolerulesetChangedNotification()
{
    Send(Id::AdminRolerulesetChanged, "Roleruleset 'admin' was changed. Changes will be applied on reboot.");
}

void UmSecurityNotifications::SendGlobalBlocklistChangedNotification()
{
    Send(Id::GlobalBlocklistChanged,
        "Passwordblocklist for all users was changed. Changes will be applied on reboot.");
}

void UmSecurityNotifications::SendSessionPolicyChangedNotification()
{
    Send(Id::SessionPolicyChanged, "SessionPolicy for all users was changed. Changes will be applied on reboot.");
}

void UmSecurityNotifications::SendLdapConfigEnabledNotification()
{
    Send(Id::LdapEnabled, "LDAP enabled");
}

void UmSecurityNotifications::SendLdapServerLoggedInNotification(const String& hostname, const String& comment)
{
    Send(Id::LdapServerLoggedIn, String::Format("LDAP server logged in. Hostname: {0}, Comment: {1}", hostname, comment),
        MakeInfo({{"hostname", hostname}, {"comment", comment}}));
}

void UmSecurityNotifications::SendLdapServerLoginFailedNotification(
    const String& hostname, const String& comment, const String& error)
{
    Send(Id::LdapServerLoginFailed,
        String::Format("LDAP server login failed. Hostname: {0}, Comment: {1}, Error: {2}", hostname, comment, error),
        MakeInfo({{"hostname", hostname}, {"comment", comment}, {"error", error}}));
}

void UmSecurityNotifications::SendLdapServerSetupedNotification(const String& hostname, const String& comment)
{
    Send(Id::LdapServerSetuped, String::Format("LDAP server setuped. Hostname: {0}, Comment: {1}", hostname, comment),
        MakeInfo({{"hostname", hostname}, {"comment", comment}}));
}

void UmSecurityNotifications::SendLdapServerSetupFailedNotification(
    const String& hostname, const String& comment, const String& error)
{
    Send(Id::LdapServerSetupFailed,
        String::Format("LDAP server login failed. Hostname: {0}, Comment: {1}, Error: {2}", hostname, comment, error),
        MakeInfo({{"hostname", hostname}, {"comment", comment}, {"error", error}}));
}

void UmSecurityNotifications::SendLdapConfigDisabledNotification()
{
    Send(Id::LdapDisabled, "LDAP disabled");
}

void UmSecurityNotifications::SendOnLdapConfigChangeNotification(
    const String& filePath, Services::Internal::UserManagerConfigError error)
{
    if (error == Services::Internal::UserManagerConfigError::None)
    {
        Send(Id::LdapConfigChanged, String::Format("LDAP config changed. Config file path: {0}", filePath),
            MakeInfo({{"filepath", filePath}}));
        return;
    }
    const String name = String::Format("{0}", error);
    Send(Id::LdapConfigFailed,
        String::Format("Failed to change LDAP config. Config file path: {0}, Error: {1}", filePath, name),
        MakeInfo({{"filepath", filePath}, {"error", name}}));
}

void UmSecurityNotifications::SendModuleConfigInvalidNotification(const String& error)
{
    Send(Id::ModulesConfigInvalid, String::Format("Modules config invalid: {0}", error), MakeInfo({{"error", error}}));
}

void UmSecurityNotifications::SendModuleErrorNotification(const String& moduleName, const String& error)
{
    Send(Id::ModulesError, String::Format("Error for Module {0}: {1}", moduleName, error),
        MakeInfo({{"moduleName", moduleName}, {"error", error}}));
}

void UmSecurityNotifications::SendAuthenticationProviderRegisteredNotification(const String& moduleName)
{
    Send(Id::AuthenticationProviderRegistered,
        String::Format("UM Authentication provider was registered for Module {0}.", moduleName),
        MakeInfo({{"moduleName", moduleName}}));
}

void UmSecurityNotifications::SendAuthenticationProviderUnregisteredNotification(const String& moduleName)
{
    Send(Id::AuthenticationProviderUnregistered,
        String::Format("UM Authentication provider was unregistered for Module {0}.", moduleName),
        MakeInfo({{"moduleName", moduleName}}));
}

void UmSecurityNotifications::SendAuthorizationProviderRegisteredNotification(const String& moduleName)
{
    Send(Id::AuthorizationProviderRegistered,
        String::Format("UM Authorization provider was registered for Module {0}.", moduleName),
        MakeInfo({{"moduleName", moduleName}}));
}

void UmSecurityNotifications::SendAuthorizationProviderUnregisteredNotification(const String& moduleName)
{
    Send(Id::AuthorizationProviderUnregistered,
        String::Format("UM Authorization provider was unregistered for Module {0}.", moduleName),
        MakeInfo({{"moduleName", moduleName}}));
}

} // namespace Kiv::System::Um::Internal
