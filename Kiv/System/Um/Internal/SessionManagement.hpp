#pragma once

#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Um/ISessionManagement.hpp"
#include "Kiv/System/Um/Internal/Config/UmConfiguration.hpp"
#include "Kiv/System/Um/Internal/Config/UserList.hpp"
#include "Kiv/System/Um/Internal/PenaltyUserList.hpp"
#include "Kiv/System/Um/Internal/SessionList.hpp"

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace Kiv::System::Um::Internal
{

// The process's sessions: logins by password, without authentication or by
// certificate; permission checks; ageing of sessions and login penalties.
//
// Callers: remote-call threads (logins, checks, session services) and the
// user-management time-out thread, which passes the elapsed time (time is a
// parameter: nothing here reads a clock).
//
// Locks, always in this order: sessionMutex (the session list), then the
// configuration lock shared with the user manager (its user and Um
// configuration, read here under a shared lock), innermost; the provider
// mutexes and the penalty list's mutex are each held alone. No lock is held
// while a provider runs: a slow directory delays only its own login. A login
// that fails in a provider leaves no session behind.
class SessionManagement : public ISessionManagement,
                          private System::Commons::Diagnostics::Logging::Loggable<SessionManagement>
{
public:
    // The configurations and their lock belong to the user manager and must
    // outlive this object.
    SessionManagement(Config::UserConfiguration& userConfiguration, Config::UmConfiguration& umConfiguration,
        std::shared_mutex& configurationLock);
    ~SessionManagement() override = default;

    Services::AuthenticationError CreateSession(const String& userName, const String& password,
        std::uint32_t& securityToken, std::uint32_t& penaltyDelayMs, std::uint32_t& timeoutMs, std::uint32_t gatewayId,
        const String& protocolObjName, std::uint8_t securityMode) override;
    std::uint32_t CreateCertificateSession(const System::Commons::Security::Certificate& certificate,
        const std::vector<System::Commons::Security::Certificate>& chain, const String& trustStoreName,
        const String& unused, const ChannelInfo& channel, std::uint32_t& securityToken, std::uint32_t& timeoutMs) override;
    void ProlongSession(std::uint32_t securityToken, std::uint32_t& timeoutMs) override;
    void CloseSession(std::uint32_t securityToken) override;
    bool GetRoles(std::uint32_t securityToken, Config::RoleList& roles) override;
    bool HasPermissionOnObj(std::uint32_t securityToken, const String& objectName, Commons::Operation operation) override;
    bool IsSessionActive(std::uint32_t securityToken) override;
    void CheckSessionsTimeout(std::uint32_t elapsedMs) override;
    void UpdatePenaltyUserList(std::uint32_t elapsedMs) override;
    bool RemoveUserFromPenaltyUserList(const String& userName) override;
    void AddAuthenticationProvider(std::shared_ptr<Commons::IAuthenticationProvider> provider) override;
    void RemoveAuthenticationProvider(const std::shared_ptr<Commons::IAuthenticationProvider>& provider) override;
    void AddAuthorizationProvider(std::shared_ptr<Commons::IAuthorizationProvider> provider) override;
    void RemoveAuthorizationProvider(const std::shared_ptr<Commons::IAuthorizationProvider>& provider) override;
    Services::AuthenticationError CreateUnauthenticatedSession(std::uint32_t& securityToken,
        std::uint32_t& penaltyDelayMs, std::uint32_t& timeoutMs, std::uint32_t gatewayId, const String& protocolObjName,
        std::uint8_t securityMode) override;

    bool SessionTryGetExtensionProperty(std::uint32_t securityToken, const String& key, String& value);
    bool SessionSetExtensionProperty(std::uint32_t securityToken, const String& key, const String& value);
    bool SessionDeleteExtensionProperty(std::uint32_t securityToken, const String& key);
    bool GetSecurityTokenFromSessionId(const String& sessionId, std::uint32_t& securityToken);
    bool GetSessionIdFromSecurityToken(std::uint32_t securityToken, String& sessionId);
    std::size_t GetSessionListLen();

    // The initial time-out of a new session: the policy's session time, or
    // the longest time-out 32 bits hold when the time is not limited (0) or
    // larger than that.
    static std::uint32_t SessionTimeoutMs(const Config::PolicyConfig::SessionPolicy& policy);

private:
    using AuthenticationResult = Commons::UmAuthenticationResult;

    void CreateDefaultSession();
    std::shared_ptr<Config::PolicyConfig::SessionPolicy> GetSessionPolicy() const;
    bool IsSessionLimitReached(const Config::PolicyConfig::SessionPolicy& policy) const; // sessionMutex held
    bool IsUserExceptFromPenaltyTime(const String& userName, const Config::PolicyConfig::SessionPolicy& policy) const;
    AuthenticationResult AuthenticateUser(const String& userName, const String& password, Commons::SessionInfo& info);
    // Roles of the configuration for the role names (sessionMutex held).
    String SetupRolesAndPermissionSets(const Commons::SessionInfo::RoleNames& names, Config::RoleList& roles,
        Config::PermissionSetList& permissionSets) const;
    void SessionClosed(Commons::SessionInfo& info);

    Config::UserConfiguration& userConfiguration;
    Config::UmConfiguration& umConfiguration;
    std::shared_mutex& configurationLock;

    mutable std::recursive_mutex sessionMutex;
    SessionList sessionList; // guarded by sessionMutex
    PenaltyUserList penaltyList;

    std::mutex authenticationMutex;
    std::vector<std::shared_ptr<Commons::IAuthenticationProvider>> authenticationProviders; // authenticationMutex
    std::mutex authorizationMutex;
    std::vector<std::shared_ptr<Commons::IAuthorizationProvider>> authorizationProviders; // authorizationMutex
};

} // namespace Kiv::System::Um::Internal
