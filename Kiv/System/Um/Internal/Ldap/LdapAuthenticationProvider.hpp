#pragma once

#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Um.Commons/IAuthenticationProvider.hpp"
#include "Kiv/System/Um/Internal/Ldap/LdapConfiguration.hpp"
#include "Kiv/System/Um/Internal/Ldap/LdapServer.hpp"

#include <list>
#include <memory>
#include <mutex>

namespace Kiv::System::Um::Internal::Ldap
{

// Authenticates against the configured LDAP servers in turn; a rejected
// password at one server (search-then-bind) ends the login there.
class LdapAuthenticationProvider : public Um::Commons::IAuthenticationProvider,
                                   private System::Commons::Diagnostics::Logging::Loggable<LdapAuthenticationProvider>
{
public:
    LdapAuthenticationProvider(const LdapConfiguration& configuration, std::mutex& mutex, const String& tempDir);
    // Tests hand the trust lists over without a trust-store provider.
    LdapAuthenticationProvider(const LdapConfiguration& configuration, std::mutex& mutex, const String& tempDir,
        LdapServer::TrustListWriter writer);

    Um::Commons::UmAuthenticationResult AuthenticateUser(
        const String& userName, const String& password, Um::Commons::SessionInfo& sessionInfo) override;
    void OnSessionClose(Um::Commons::SessionInfo&) override {}

    std::size_t GetServerCount() const noexcept { return servers.size(); }

private:
    void SetupServerList(std::mutex& mutex, const String& tempDir, const LdapServer::TrustListWriter& writer);

    std::list<std::shared_ptr<LdapServer>> servers;
    LdapConfiguration configuration;
};

} // namespace Kiv::System::Um::Internal::Ldap
