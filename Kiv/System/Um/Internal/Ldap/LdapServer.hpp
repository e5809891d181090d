#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Sanitization/Filters/LdapEscaper.hpp"
#include "Kiv/System/Um/Internal/Ldap/LdapSearchResult.hpp"
#include "Kiv/System/Um/Internal/Ldap/LdapServerConfiguration.hpp"

#include <functional>
#include <mutex>
#include <vector>

namespace Kiv::System::Um::Internal::Ldap
{

// The connection to one configured LDAP server over libldap: URI, protocol 3,
// network time-out, TLS as "ldaps" or StartTLS; simple binds, subtree
// searches, unbind.
//
// TLS always verifies the server, on this connection's own context: the CA
// file comes from the configured trust store, an empty trust-store name
// fails closed, nothing is set process-wide, TLS 1.2 is the minimum. Every
// search is bounded by the configuration's time-out.
//
// One thread at a time per object; the shared mutex serialises the set-up of
// handles among all servers of one provider.
class LdapServer : private System::Commons::Diagnostics::Logging::Loggable<LdapServer>
{
public:
    // Writes the PEM trust list of the named store to the path.
    using TrustListWriter = std::function<void(const String& storeName, const String& path)>;

    explicit LdapServer(std::mutex& sharedMutex);
    // Tests hand the trust list over without a trust-store provider.
    LdapServer(std::mutex& sharedMutex, TrustListWriter writer);
    virtual ~LdapServer();
    LdapServer(const LdapServer&) = delete;
    LdapServer& operator=(const LdapServer&) = delete;

    void ApplyConfiguration(const LdapServerConfiguration& configuration);
    const LdapServerConfiguration& GetConfiguration() const noexcept { return configuration; }
    // The folder below which the trust lists are written; the system's own
    // (user management's settings name it). Unset, TLS connections fail.
    void SetTempDir(const String& folder) { tempDir = folder; }
    void SetTrustedCaFile(const String& path) { trustedCaFile = path; }
    void EnableStartTls() noexcept { startTls = true; }
    void DisableStartTls() noexcept { startTls = false; }
    void EnableTls() noexcept { ldaps = true; }
    void DisableTls() noexcept { ldaps = false; }

    void Init();
    // LdapAuthenticationException for rejected credentials and for a DN
    // with an empty password, which is never sent.
    void Bind(String dn, String password);
    LdapSearchResult Search(const String& baseDN, const String& filter, std::vector<String> attributes, int sizeLimit,
        int scope);
    LdapSearchResult Search(const String& baseDN, const String& filter, std::vector<String> attributes, int sizeLimit);
    LdapSearchResult Search(const String& baseDN, const String& filter);
    void UnBind();
    void Close() { UnBind(); }

    static String SanitizeLdapUserInput(const String& input);
    String getLdapUri() const;

private:
    void LdapStartTLS();
    void LdapSetOption(int option, const void* value);

    static const System::Commons::Sanitization::Filters::LdapEscaper<String> ldapEscaper;

    LDAP* handle = nullptr;
    String trustedCaFile;
    bool startTls = true;
    bool ldaps = false;
    std::mutex& sharedMutex;
    LdapServerConfiguration configuration;
    String tempDir;
    TrustListWriter trustListWriter;
};

} // namespace Kiv::System::Um::Internal::Ldap
