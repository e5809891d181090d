#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Nm/INotificationSending.hpp"
#include "Kiv/System/Nm/NotificationRegistration.hpp"
#include "Kiv/System/NmPayload/Security/SecurityNotificationInfo.hpp"
#include "Kiv/System/NmPayload/Security/SecurityNotificationPayload.hpp"
#include "Kiv/System/Um/Services/Internal/ServiceEnums.hpp"

#include <array>
#include <cstdint>
#include <memory>

namespace Kiv::System::Um::Internal
{

// The one sender of the security notifications of user management, a process
// singleton (Kiv::Singleton). Registers its 54 names "Security.Kiv.System.Um."
// + suffix with the sender "User Manager" at construction; each Send builds
// its message and information and sends. Never changed after construction,
// so sends may come from any thread without a lock.
//
// Session tokens authenticate every call of their session, so notifications
// never carry them: where a token is shown, its SessionTokenTag stands (eight
// hexadecimal digits that follow one session within a run of the process);
// token 0 (no session) stays "00000000".
class UmSecurityNotifications
{
public:
    enum class Id : std::uint32_t
    {
        SessionCreated, SessionFailed, SessionClosed, CertSessionCreated, CertSessionClosed, CertSessionFailed,
        UserAddedToPenaltyList, UserPenaltyTimeElapsed, UserPenaltyTimeIncreased, UserAdded, AddUserFailed,
        UserRemoved, RemoveUserFailed, UserRoleAdded, AddUserRoleFailed, UserRoleRemoved, RemoveUserRoleFailed,
        PasswordChanged, ChangePasswordFailed, UserAuthenticationEnabled, UserAuthenticationDisabled,
        EnableAuthenticationFailed, DisableAuthenticationFailed, UserAuthenticationInitiallyEnabled,
        UserAuthenticationInitiallyDisabled, LdapConfigChanged, LdapConfigFailed, LdapServerLoggedIn,
        LdapServerLoginFailed, LdapServerSetuped, LdapServerSetupFailed, LdapEnabled, LdapDisabled,
        PasswordPolicyConfigInvalid, PasswordPolicyEmptyBlocklist, PasswordPolicyNewPasswordInvalid,
        PasswordPolicyPasswordExpired, PasswordPolicyPasswordExpiringSoon, UserWasLocked, UserWasUnlocked,
        UserRulesetChanged, AdminRolerulesetChanged, DefaultRolerulesetChanged, GlobalBlocklistChanged,
        SessionPolicyChanged, ModulesConfigInvalid, ModulesError, AuthenticationProviderRegistered,
        AuthenticationProviderUnregistered, AuthorizationProviderRegistered, AuthorizationProviderUnregistered,
        ConfigurationWarning, SystemUseNotificationSet, SetSystemUseNotificationFailed,
        Count
    };

    static const char* const notificationSenderName; // "User Manager"
    static const char* const notificationNameHeader; // "Security.Kiv.System.Um."

    // Registers with the process's notification manager (AppDomain singleton).
    UmSecurityNotifications();
    // Registers with the given sender, which must outlive this object.
    explicit UmSecurityNotifications(Nm::INotificationSending& sending);
    ~UmSecurityNotifications();

    UmSecurityNotifications(const UmSecurityNotifications&) = delete;
    UmSecurityNotifications& operator=(const UmSecurityNotifications&) = delete;

    // The token of the remote call this thread serves, 0 when none.
    std::uint32_t GetCurrentSecurityToken() const;
    // The name a notification is registered under.
    static String GetNotificationName(Id id);
    // What notifications show of a token.
    static String TokenText(std::uint32_t token);

    // Sessions and penalties.
    void SendSessionCreatedNotification(const String& userName, const String& userRoles, const std::uint32_t& token,
        const String& objectName, const std::uint32_t& openedSessions);
    void SendSessionFailedNotification(const String& objectName);
    void SendSessionClosedNotification(const std::uint32_t& token, const std::uint32_t& openedSessions, bool timedOut);
    void SendCertSessionCreatedNotification(const String& trustStore, const std::uint32_t& token, const String& objectName);
    void SendCertSessionFailedNotification(const String& trustStore);
    void SendUserAddedToPenaltyListNotification(const String& userName, const std::uint32_t& penaltyTime);
    void SendUserPenaltyTimeElapsedNotification(const String& userName);
    void SendUserPenaltyTimeIncreased(const String& userName, const std::uint32_t& penaltyTime);

    // Users, roles, passwords.
    void SendUserAddedNotification(const String& userName);
    void SendAddUserFailedNotification(const String& userName, const String& error);
    void SendUserRemovedNotification(const String& userName);
    void SendRemoveUserFailedNotification(const String& userName, const String& error);
    void SendUserRoleAddedNotification(const String& userName, const String& role);
    void SendAddUserRoleFailedNotification(const String& userName, const String& role);
    void SendUserRoleRemovedNotification(const String& userName, const String& role);
    void SendRemoveUserRoleFailedNotification(const String& userName, const String& role, const String& error);
    void SendPasswordChangedNotification(const String& userName);
    void SendChangePasswordFailedNotification(const String& userName, const String& error);
    void SendOnUserAuthenticationStateSet(bool enabled);
    void SendOnSetUserAuthenticationStateFailed(bool enable);
    void SendDisableAuthenticationFailedNotification();
    void SendInitialUserAuthenticationState(bool enabled);
    void SendUserWasLockedNotification(const String& affectedUser, const String& reason);
    void SendUserWasUnlockedNotification(const String& affectedUser, const String& reason);
    void SendUserRulesetChangedNotification(const String& affectedUser, const String& rulesetName);
    void SendOnSetSystemUseNotification(Services::Internal::FileSystemError error);

    // Policies, configuration, LDAP, modules.
    void SendConfigurationWarning(const String& text);
    void SendRolerulesetConfigurationFileInvalidNotification();
    void SendPasswordPolicyBlocklistEmptyNotification(const String& userName);
    void SendPasswordPolicyNewPasswordNotValidNotification(
        const String& userName, const String& rulesetName, const String& failedCheck);
    void SendPasswordPolicyUserpasswordHasExpiredNotification(const String& userName, const String& rulesetName);
    void SendPasswordPolicyUserpasswordAboutToExpireNotification(
        const String& userName, const String& rulesetName, const String& remainingLifespan);
    void SendDefaultRolerulesetChangedNotification();
    void SendAdminRolerulesetChangedNotification();
    void SendGlobalBlocklistChangedNotification();
    void SendSessionPolicyChangedNotification();
    void SendLdapConfigEnabledNotification();
    void SendLdapServerLoggedInNotification(const String& hostname, const String& comment);
    void SendLdapServerLoginFailedNotification(const String& hostname, const String& comment, const String& error);
    void SendLdapServerSetupedNotification(const String& hostname, const String& comment);
    void SendLdapServerSetupFailedNotification(const String& hostname, const String& comment, const String& error);
    void SendLdapConfigDisabledNotification();
    void SendOnLdapConfigChangeNotification(const String& filePath, Services::Internal::UserManagerConfigError error);
    void SendModuleConfigInvalidNotification(const String& error);
    void SendModuleErrorNotification(const String& moduleName, const String& error);
    void SendAuthenticationProviderRegisteredNotification(const String& moduleName);
    void SendAuthenticationProviderUnregisteredNotification(const String& moduleName);
    void SendAuthorizationProviderRegisteredNotification(const String& moduleName);
    void SendAuthorizationProviderUnregisteredNotification(const String& moduleName);

    using Info = NmPayload::Security::SecurityNotificationInfo;

private:
    using Registration = Nm::NotificationRegistration<NmPayload::Security::SecurityNotificationPayload>;

    void Register(Nm::INotificationSending& sending);
    void Send(Id id, const String& message);
    void Send(Id id, const String& message, const Info& info);

    std::array<std::unique_ptr<Registration>, static_cast<std::size_t>(Id::Count)> registrations;
};

} // namespace Kiv::System::Um::Internal
