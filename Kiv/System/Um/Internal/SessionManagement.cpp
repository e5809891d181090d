#include "Kiv/System/Um/Internal/SessionManagement.hpp"

#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/KeyNotFoundException.hpp"
#include "Kiv/System/Commons/Security/TrustStoreProvider.hpp"
#include "Kiv/System/Um/Internal/UmSecurityNotifications.hpp"

#include <algorithm>
#include <limits>

namespace Kiv::System::Um::Internal
{

using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;
using Services::AuthenticationError;

namespace
{
UmSecurityNotifications& Notifications()
{
    return Kiv::Singleton<UmSecurityNotifications>::GetInstance();
}
} // namespace

SessionManagement::SessionManagement(Config::UserConfiguration& userConfiguration,
    Config::UmConfiguration& umConfiguration, std::shared_mutex& configurationLock)
    : userConfiguration(userConfiguration), umConfiguration(umConfiguration), configurationLock(configurationLock)
{
    CreateDefaultSession();
}

void SessionManagement::CreateDefaultSession()
{
    Config::RoleList roles;
    roles.AddRole(Config::Role(Config::Role::UnauthenticatedRole));
    Config::PermissionSetList permissionSets;
    {
        const std::shared_lock<std::shared_mutex> configuration(configurationLock);
        if (const auto set = umConfiguration.GetPermissionSetList().GetPermissionSetByRoleName(Config::Role::UnauthenticatedRole))
        {
            permissionSets.AddPermissionSet(*set);
        }
    }
    const std::lock_guard<std::recursive_mutex> lock(sessionMutex);
    sessionList.CreateDefaultSession(permissionSets, roles);
    LogFormat(log, LogLevel::Debug, "Default Session created");
}

std::shared_ptr<Config::PolicyConfig::SessionPolicy> SessionManagement::GetSessionPolicy() const
{
    const std::shared_lock<std::shared_mutex> configuration(configurationLock);
    return umConfiguration.GetPolicyConfiguration().GetSessionPolicy();
}

std::uint32_t SessionManagement::SessionTimeoutMs(const Config::PolicyConfig::SessionPolicy& policy)
{
    constexpr std::int64_t longest = std::numeric_limits<std::uint32_t>::max();
    if (!policy.IsSessionLifetimeLimited())
    {
        return static_cast<std::uint32_t>(longest);
    }
    return static_cast<std::uint32_t>(std::min<std::int64_t>(policy.GetMaxSessionTimeMilliseconds().count(), longest));
}

bool SessionManagement::IsSessionLimitReached(const Config::PolicyConfig::SessionPolicy& policy) const
{
    if (!policy.AreConcurrentSessionsLimited() || sessionList.Size() < policy.GetMaxConcurrentSessions())
    {
        return false;
    }
    LogFormat(log, LogLevel::Warning, "Session creation failed: session limit reached");
    return true;
}

bool SessionManagement::IsUserExceptFromPenaltyTime(
    const String& userName, const Config::PolicyConfig::SessionPolicy& policy) const
{
    if (policy.IssueTimeoutToAdminUsers())
    {
        return false;
    }
    const std::shared_lock<std::shared_mutex> configuration(configurationLock);
    const auto user = userConfiguration.GetUserList().getUserByName(userName);
    return user && user->HasAdminRulesetAssigned();
}

SessionManagement::AuthenticationResult SessionManagement::AuthenticateUser(
    const String& userName, const String& password, Commons::SessionInfo& info)
{
    std::vector<std::shared_ptr<Commons::IAuthenticationProvider>> providers;
    {
        const std::lock_guard<std::mutex> lock(authenticationMutex);
        providers = authenticationProviders;
    }
    AuthenticationResult result = AuthenticationResult::Failed;
    for (const auto& provider : providers)
    {
        LogFormat(log, LogLevel::Debug, "Calling auth provider");
        result = provider->AuthenticateUser(userName, password, info);
        LogFormat(log, LogLevel::Debug, "auth provider result: {0}", result);
        if (result != AuthenticationResult::None && result != AuthenticationResult::Failed)
        {
            return result;
        }
    }
    LogFormat(log, LogLevel::Debug, "authentication result: {0}", result);
    return result;
}

String SessionManagement::SetupRolesAndPermissionSets(const Commons::SessionInfo::RoleNames& names,
    Config::RoleList& roles, Config::PermissionSetList& permissionSets) const
{
    roles.Clear();
    String text;
    std::vector<String> dropped;
    {
        const std::shared_lock<std::shared_mutex> configuration(configurationLock);
        for (const String& name : names)
        {
            text += name + " ";
            if (const auto role = umConfiguration.GetRoleList().GetRoleByName(name))
            {
                roles.AddRole(*role);
            }
            else
            {
                dropped.push_back(name);
            }
        }
        permissionSets.Clear();
        Config::PermissionSetList::CreateRestricted(umConfiguration.GetPermissionSetList(), roles, permissionSets);
    }
    for (const String& name : dropped)
    {
        const String message =
            String::Format("The user's role '{0}' is removed because it is not found in the global role list", name);
        LogFormat(log, LogLevel::Warning, "{0}", message);
        Notifications().SendConfigurationWarning(message);
    }
    return text;
}

AuthenticationError SessionManagement::CreateSession(const String& userName, const String& password,
    std::uint32_t& securityToken, std::uint32_t& penaltyDelayMs, std::uint32_t& timeoutMs, std::uint32_t gatewayId,
    const String& protocolObjName, std::uint8_t securityMode)
{
    const auto policy = GetSessionPolicy();
    const bool exempt = IsUserExceptFromPenaltyTime(userName, *policy);
    if (!exempt && penaltyList.IsUserInPenaltyTime(userName, penaltyDelayMs))
    {
        LogFormat(log, LogLevel::Warning, "Session creation failed: user {0} is still timed out", userName);
        return AuthenticationError::PenaltyDelayActive;
    }

    // The session is made under the session lock, so the limit holds for
    // concurrent logins; the providers then run without any lock.
    std::uint32_t token = 0;
    std::unique_ptr<Commons::SessionInfo> info;
    {
        const std::lock_guard<std::recursive_mutex> lock(sessionMutex);
        if (IsSessionLimitReached(*policy))
        {
            return AuthenticationError::SessionLimitReached;
        }
        timeoutMs = SessionTimeoutMs(*policy);
        Session& session =
            sessionList.CreateNewSesssion(userName, penaltyDelayMs, timeoutMs, gatewayId, protocolObjName, securityMode);
        token = session.GetSecurityToken();
        info = std::make_unique<Commons::SessionInfo>(session.GetSessionInfo());
    }
    const auto removeSession = [&] {
        const std::lock_guard<std::recursive_mutex> lock(sessionMutex);
        sessionList.CloseSessionSilently(token);
    };

    try
    {
        const AuthenticationResult result = AuthenticateUser(userName, password, *info);
        AuthenticationError error = AuthenticationError::InvalidCredentials;
        if (result == AuthenticationResult::PasswordExpired)
        {
            LogFormat(log, LogLevel::Warning, "Session creation failed, password for user is expired");
            Notifications().SendSessionFailedNotification(protocolObjName);
            error = AuthenticationError::UserPasswordExpired;
        }
        else if (result == AuthenticationResult::Success || result == AuthenticationResult::PasswordAboutToExpire)
        {
            penaltyList.RemovePenaltyUser(userName);
            error = AuthenticationError::None;
        }
        else
        {
            if (!exempt)
            {
                penaltyList.UpdatePenaltyUser(userName, *policy);
            }
            LogFormat(log, LogLevel::Warning, "Session creation failed, wrong username or password");
            Notifications().SendSessionFailedNotification(protocolObjName);
        }

        if (error != AuthenticationError::None)
        {
            removeSession();
            if (!exempt)
            {
                penaltyList.IsUserInPenaltyTime(userName, penaltyDelayMs);
            }
            return error;
        }

        Config::RoleList roles;
        Config::PermissionSetList permissionSets;
        std::uint32_t count = 0;
        String rolesText;
        {
            const std::lock_guard<std::recursive_mutex> lock(sessionMutex);
            Session& session = sessionList.GetSessionByToken(token);
            rolesText = SetupRolesAndPermissionSets(info->GetRoles(), roles, permissionSets);
            session.SetRoles(roles);
            session.SetPermissionSetList(permissionSets);
            session.GetSessionInfo().SetExtensionProperty("username", userName);
            count = static_cast<std::uint32_t>(sessionList.Size());
        }
        securityToken = token;
        Notifications().SendSessionCreatedNotification(userName, rolesText, token, protocolObjName, count);
        return AuthenticationError::None;
    }
    catch (const System::Commons::KeyNotFoundException& e)
    {
        removeSession();
        Notifications().SendSessionFailedNotification(protocolObjName);
        LogFormat(log, LogLevel::Info, "CreateSession failed with {0}", e.GetMessage());
        return AuthenticationError::InvalidCredentials;
    }
    catch (...)
    {
        // No token was handed out: a session left here could never be closed.
        removeSession();
        throw;
    }
}

AuthenticationError SessionManagement::CreateUnauthenticatedSession(std::uint32_t& securityToken,
    std::uint32_t& penaltyDelayMs, std::uint32_t& timeoutMs, std::uint32_t gatewayId, const String& protocolObjName,
    std::uint8_t securityMode)
{
    const auto policy = GetSessionPolicy();
    String rolesText;
    std::uint32_t token = 0;
    std::uint32_t count = 0;
    {
        const std::lock_guard<std::recursive_mutex> lock(sessionMutex);
        if (IsSessionLimitReached(*policy))
        {
            return AuthenticationError::SessionLimitReached;
        }
        timeoutMs = SessionTimeoutMs(*policy);
        Session& session =
            sessionList.CreateNewSesssion(String(), penaltyDelayMs, timeoutMs, gatewayId, protocolObjName, securityMode);
        token = session.GetSecurityToken();
        Config::RoleList roles;
        Config::PermissionSetList permissionSets;
        rolesText = SetupRolesAndPermissionSets({Config::Role::UnauthenticatedRole}, roles, permissionSets);
        session.SetRoles(Config::RoleList());
        session.SetPermissionSetList(permissionSets);
        session.GetSessionInfo().SetExtensionProperty("username", String());
        count = static_cast<std::uint32_t>(sessionList.Size());
    }
    securityToken = token;
    Notifications().SendSessionCreatedNotification("unauthenticated session", rolesText, token, protocolObjName, count);
    return AuthenticationError::None;
}

std::uint32_t SessionManagement::CreateCertificateSession(const System::Commons::Security::Certificate& certificate,
    const std::vector<System::Commons::Security::Certificate>& chain, const String& trustStoreName, const String&,
    const ChannelInfo& channel, std::uint32_t& securityToken, std::uint32_t& timeoutMs)
{
    auto& provider = System::Commons::Security::TrustStoreProvider::GetInstance();
    std::shared_ptr<System::Commons::Security::TrustStore> store;
    if (!provider.TryGetTrustStore(trustStoreName, store) || !store || !store->ValidateCertificate(certificate, chain))
    {
        Notifications().SendCertSessionFailedNotification(trustStoreName);
        return 1;
    }
    const auto policy = GetSessionPolicy();
    std::uint32_t token = 0;
    {
        const std::lock_guard<std::recursive_mutex> lock(sessionMutex);
        timeoutMs = SessionTimeoutMs(*policy);
        std::uint32_t penalty = 0;
        token = sessionList
                    .CreateNewSesssion(String(), penalty, timeoutMs, static_cast<std::uint32_t>(channel.gatewayId),
                        channel.protocolObjName, channel.securityMode)
                    .GetSecurityToken();
    }
    securityToken = token;
    LogFormat(log, LogLevel::Debug, "Session created for certificate with subject {0}", certificate.GetSubject());
    Notifications().SendCertSessionCreatedNotification(trustStoreName, token, channel.protocolObjName);
    return 0;
}

void SessionManagement::ProlongSession(std::uint32_t securityToken, std::uint32_t& timeoutMs)
{
    try
    {
        const std::lock_guard<std::recursive_mutex> lock(sessionMutex);
        sessionList.GetSessionByToken(securityToken).Prolong(timeoutMs);
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(log, LogLevel::Info, "ProlongSession failed with {0}", e.GetMessage());
    }
}

void SessionManagement::CloseSession(std::uint32_t securityToken)
{
    if (securityToken == 0)
    {
        return;
    }
    try
    {
        std::unique_ptr<Commons::SessionInfo> info;
        {
            const std::lock_guard<std::recursive_mutex> lock(sessionMutex);
            if (!sessionList.ValidSecurityToken(securityToken))
            {
                LogFormat(log, LogLevel::Info, "CloseSession failed with {0}", "unknown session");
                return;
            }
            info = std::make_unique<Commons::SessionInfo>(sessionList.CloseSession(securityToken));
        }
        SessionClosed(*info);
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(log, LogLevel::Info, "CloseSession failed with {0}", e.GetMessage());
    }
}

void SessionManagement::SessionClosed(Commons::SessionInfo& info)
{
    std::vector<std::shared_ptr<Commons::IAuthenticationProvider>> providers;
    {
        const std::lock_guard<std::mutex> lock(authenticationMutex);
        providers = authenticationProviders;
    }
    for (const auto& provider : providers)
    {
        provider->OnSessionClose(info);
    }
}

bool SessionManagement::GetRoles(std::uint32_t securityToken, Config::RoleList& roles)
{
    const std::lock_guard<std::recursive_mutex> lock(sessionMutex);
    if (!sessionList.ValidSecurityToken(securityToken))
    {
        LogFormat(log, LogLevel::Debug, "GetRoles failed with {0}", "unknown session");
        return false;
    }
    roles = sessionList.GetSessionByToken(securityToken).GetRoles();
    return true;
}

bool SessionManagement::HasPermissionOnObj(std::uint32_t securityToken, const String& objectName, Commons::Operation operation)
{
    std::unique_ptr<Commons::SessionInfo> info;
    {
        const std::lock_guard<std::recursive_mutex> lock(sessionMutex);
        if (!sessionList.ValidSecurityToken(securityToken))
        {
            return false;
        }
        const Session& session = sessionList.GetSessionByToken(securityToken);
        if (!session.CheckPermissionOnObj(objectName, operation))
        {
            return false;
        }
        std::lock_guard<std::mutex> providersLock(authorizationMutex);
        if (authorizationProviders.empty())
        {
            return true;
        }
        info = std::make_unique<Commons::SessionInfo>(session.GetSessionInfo());
    }
    std::vector<std::shared_ptr<Commons::IAuthorizationProvider>> providers;
    {
        const std::lock_guard<std::mutex> lock(authorizationMutex);
        providers = authorizationProviders;
    }
    try
    {
        for (const auto& provider : providers)
        {
            if (!provider->HasPermission(objectName, operation, *info))
            {
                return false;
            }
        }
        return true;
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(log, LogLevel::Debug, "HasPermissionOnObj failed with {0}", e.GetMessage());
        return false;
    }
}

bool SessionManagement::IsSessionActive(std::uint32_t securityToken)
{
    const std::lock_guard<std::recursive_mutex> lock(sessionMutex);
    return sessionList.ValidSecurityToken(securityToken);
}

void SessionManagement::CheckSessionsTimeout(std::uint32_t elapsedMs)
{
    if (!GetSessionPolicy()->IsSessionLifetimeLimited())
    {
        return;
    }
    std::vector<Commons::SessionInfo> closed;
    {
        const std::lock_guard<std::recursive_mutex> lock(sessionMutex);
        closed = sessionList.HandleSessionTimeout(elapsedMs);
    }
    for (auto& info : closed)
    {
        SessionClosed(info);
    }
}

void SessionManagement::UpdatePenaltyUserList(std::uint32_t elapsedMs)
{
    penaltyList.UpdateList(elapsedMs);
}

bool SessionManagement::RemoveUserFromPenaltyUserList(const String& userName)
{
    penaltyList.RemovePenaltyUser(userName);
    std::uint32_t remaining = 0;
    return !penaltyList.IsUserInPenaltyTime(userName, remaining);
}

void SessionManagement::AddAuthenticationProvider(std::shared_ptr<Commons::IAuthenticationProvider> provider)
{
    const std::lock_guard<std::mutex> lock(authenticationMutex);
    authenticationProviders.push_back(std::move(provider));
}

void SessionManagement::RemoveAuthenticationProvider(const std::shared_ptr<Commons::IAuthenticationProvider>& provider)
{
    const std::lock_guard<std::mutex> lock(authenticationMutex);
    std::erase(authenticationProviders, provider);
}

void SessionManagement::AddAuthorizationProvider(std::shared_ptr<Commons::IAuthorizationProvider> provider)
{
    const std::lock_guard<std::mutex> lock(authorizationMutex);
    authorizationProviders.push_back(std::move(provider));
}

void SessionManagement::RemoveAuthorizationProvider(const std::shared_ptr<Commons::IAuthorizationProvider>& provider)
{
    const std::lock_guard<std::mutex> lock(authorizationMutex);
    std::erase(authorizationProviders, provider);
}

bool SessionManagement::SessionTryGetExtensionProperty(std::uint32_t securityToken, const String& key, String& value)
{
    const std::lock_guard<std::recursive_mutex> lock(sessionMutex);
    return sessionList.ValidSecurityToken(securityToken) &&
           sessionList.GetSessionByToken(securityToken).GetSessionInfo().TryGetExtensionProperty(key, value);
}

bool SessionManagement::SessionSetExtensionProperty(std::uint32_t securityToken, const String& key, const String& value)
{
    const std::lock_guard<std::recursive_mutex> lock(sessionMutex);
    if (!sessionList.ValidSecurityToken(securityToken))
    {
        return false;
    }
    sessionList.GetSessionByToken(securityToken).GetSessionInfo().SetExtensionProperty(key, value);
    return true;
}

bool SessionManagement::SessionDeleteExtensionProperty(std::uint32_t securityToken, const String& key)
{
    const std::lock_guard<std::recursive_mutex> lock(sessionMutex);
    return sessionList.ValidSecurityToken(securityToken) &&
           sessionList.GetSessionByToken(securityToken).GetSessionInfo().DeleteExtensionProperty(key);
}

bool SessionManagement::GetSecurityTokenFromSessionId(const String& sessionId, std::uint32_t& securityToken)
{
    securityToken = 0;
    const std::lock_guard<std::recursive_mutex> lock(sessionMutex);
    if (!sessionList.ValidSessionId(sessionId))
    {
        return false;
    }
    securityToken = sessionList.GetSessionById(sessionId).GetSecurityToken();
    return true;
}

bool SessionManagement::GetSessionIdFromSecurityToken(std::uint32_t securityToken, String& sessionId)
{
    sessionId.clear();
    const std::lock_guard<std::recursive_mutex> lock(sessionMutex);
    if (!sessionList.ValidSecurityToken(securityToken))
    {
        return false;
    }
    sessionId = sessionList.GetSessionByToken(securityToken).GetSessionId();
    return true;
}

std::size_t SessionManagement::GetSessionListLen()
{
    const std::lock_guard<std::recursive_mutex> lock(sessionMutex);
    return sessionList.Size();
}

} // namespace Kiv::System::Um::Internal
