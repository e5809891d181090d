#include "Kiv/System/Um/Internal/Ldap/LdapAuthenticationProvider.hpp"

#include "Kiv/Singleton.hpp"
#include "Kiv/System/Um.Commons/SessionInfo.hpp"
#include "Kiv/System/Um/Internal/Ldap/LdapAuthenticator.hpp"
#include "Kiv/System/Um/Internal/UmSecurityNotifications.hpp"

namespace Kiv::System::Um::Internal::Ldap
{

using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;
using Um::Commons::UmAuthenticationResult;

LdapAuthenticationProvider::LdapAuthenticationProvider(
    const LdapConfiguration& configuration, std::mutex& mutex, const String& tempDir)
    : configuration(configuration)
{
    SetupServerList(mutex, tempDir, nullptr);
}

LdapAuthenticationProvider::LdapAuthenticationProvider(const LdapConfiguration& configuration, std::mutex& mutex,
    const String& tempDir, LdapServer::TrustListWriter writer)
    : configuration(configuration)
{
    SetupServerList(mutex, tempDir, writer);
}

void LdapAuthenticationProvider::SetupServerList(
    std::mutex& mutex, const String& tempDir, const LdapServer::TrustListWriter& writer)
{
    auto& notifications = Kiv::Singleton<UmSecurityNotifications>::GetInstance();
    for (const LdapServerConfiguration& c : configuration.GetServerConfig())
    {
        try
        {
            auto server = writer ? std::make_shared<LdapServer>(mutex, writer) : std::make_shared<LdapServer>(mutex);
            server->SetTempDir(tempDir);
            server->ApplyConfiguration(c);
            servers.push_back(server);
            notifications.SendLdapServerSetupedNotification(c.GetHostname(), c.GetComment());
        }
        catch (const Kiv::Exception& e)
        {
            notifications.SendLdapServerSetupFailedNotification(c.GetHostname(), c.GetComment(), e.GetMessage());
            LogFormat(log, LogLevel::Info, "Failed to setup ldap server for host {0}, not using this server, message: {1}",
                c.GetHostname(), e.GetMessage());
        }
    }
}

UmAuthenticationResult LdapAuthenticationProvider::AuthenticateUser(
    const String& userName, const String& password, Um::Commons::SessionInfo& sessionInfo)
{
    auto& notifications = Kiv::Singleton<UmSecurityNotifications>::GetInstance();
    UmAuthenticationResult result = UmAuthenticationResult::Failed;
    for (const auto& server : servers)
    {
        const LdapServerConfiguration& c = server->GetConfiguration();
        try
        {
            server->Init();
            LdapAuthenticator authenticator(server);
            LdapAuthenticator::Roles roles;
            result = authenticator.AuthenticateUser(userName, password, roles);
            server->UnBind();
            if (result == UmAuthenticationResult::WrongPassword)
            {
                LogFormat(log, LogLevel::Debug, "Login failed with ldap server: {0}", c.GetHostname());
                return result;
            }
            if (result == UmAuthenticationResult::Success)
            {
                sessionInfo.SetRoles(Um::Commons::SessionInfo::RoleNames(roles.begin(), roles.end()));
                notifications.SendLdapServerLoggedInNotification(c.GetHostname(), c.GetComment());
                LogFormat(log, LogLevel::Debug, "Login successful with ldap server: {0}", c.GetHostname());
                return result;
            }
            notifications.SendLdapServerLoginFailedNotification(
                c.GetHostname(), c.GetComment(), String::Format("{0}", result));
            LogFormat(log, LogLevel::Debug, "Login failed with ldap server: {0}", c.GetHostname());
        }
        catch (const Kiv::Exception& e)
        {
            server->UnBind();
            notifications.SendLdapServerLoginFailedNotification(c.GetHostname(), c.GetComment(), e.GetMessage());
            LogFormat(log, LogLevel::Debug, "Ldap login failed with: {0}", e.GetMessage());
            result = UmAuthenticationResult::Failed;
        }
    }
    return result;
}

} // namespace Kiv::System::Um::Internal::Ldap
