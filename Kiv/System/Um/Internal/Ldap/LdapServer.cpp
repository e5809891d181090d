#include "Kiv/System/Um/Internal/Ldap/LdapServer.hpp"

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/System/Commons/Security/TrustStore.hpp"
#include "Kiv/System/Commons/Security/TrustStoreProvider.hpp"
#include "Kiv/System/Um/Internal/Ldap/LdapException.hpp"

#include <ldap.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace Kiv::System::Um::Internal::Ldap
{

using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;

const System::Commons::Sanitization::Filters::LdapEscaper<String> LdapServer::ldapEscaper{String("LDAP escaper")};

namespace
{

void WriteFromTrustStoreProvider(const String& storeName, const String& path)
{
    Kiv::AppDomainSingleton<System::Commons::Security::TrustStoreProvider>::GetInstance()
        .GetTrustStore(storeName)
        ->GeneratePemTrustList(path);
}

// A store name becomes one folder name of the trust-list path.
bool IsPlainName(const String& name)
{
    return !name.empty() && name != "." && name != ".." && name.GetStdString().find('/') == std::string::npos &&
           name.GetStdString().find('\0') == std::string::npos;
}

bool MakeOwnFolder(const String& path)
{
    if (::mkdir(path.CStr(), 0700) != 0 && errno != EEXIST)
    {
        return false;
    }
    struct stat info{};
    return ::lstat(path.CStr(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & 0022) == 0;
}

} // namespace

LdapServer::LdapServer(std::mutex& sharedMutex) : LdapServer(sharedMutex, WriteFromTrustStoreProvider) {}

LdapServer::LdapServer(std::mutex& sharedMutex, TrustListWriter writer)
    : sharedMutex(sharedMutex), trustListWriter(std::move(writer))
{
}

LdapServer::~LdapServer()
{
    UnBind();
}

void LdapServer::ApplyConfiguration(const LdapServerConfiguration& newConfiguration)
{
    configuration = newConfiguration;
    if (!configuration.IsTlsEnabled())
    {
        startTls = false;
        ldaps = false;
        return;
    }
    startTls = configuration.IsStartTlsUsed();
    ldaps = !startTls;
    trustedCaFile.clear();
    const String& store = configuration.GetTrustStoreName();
    if (!IsPlainName(store))
    {
        // Init refuses a TLS connection without a CA file: verification
        // cannot be switched off by leaving the store out.
        return;
    }
    // The folders are the system's own: created 0700, and an existing one
    // must be a real folder of this user, never a link someone else placed.
    const String folder = tempDir + "/ldaptrustlist";
    if (tempDir.empty() || !MakeOwnFolder(folder) || !MakeOwnFolder(folder + "/" + store))
    {
        LogFormat(log, LogLevel::Error, "trust list folder below '{0}' is not usable for ldap server {1}", tempDir,
            configuration.GetHostname());
        return;
    }
    const String path = String::Format("{0}/ldaptrustlist/{1}/trustlist.pem", tempDir, store);
    trustListWriter(store, path);
    trustedCaFile = path;
}

String LdapServer::getLdapUri() const
{
    const char* scheme = ldaps ? "ldaps" : "ldap";
    if (configuration.GetPort() != 0)
    {
        return String::Format("{0}://{1}:{2}", scheme, configuration.GetHostname(), configuration.GetPort());
    }
    return String::Format("{0}://{1}", scheme, configuration.GetHostname());
}

void LdapServer::LdapSetOption(int option, const void* value)
{
    const int result = ldap_set_option(handle, option, value);
    if (result != LDAP_OPT_SUCCESS)
    {
        throw LdapException("failed to set ldap option {0}: {1}", option, String(ldap_err2string(result)));
    }
}

void LdapServer::Init()
{
    UnBind();
    {
        const std::lock_guard lock(sharedMutex);
        if (startTls && ldaps)
        {
            ldaps = false;
            LogFormat(log, LogLevel::Debug, "tls and starttls are enabled, falling back to starttls");
        }
        const String uri = getLdapUri();
        if (uri.empty())
        {
            throw LdapException(String("Ldap URI creation failed"));
        }
        const bool tls = startTls || ldaps;
        if (tls && trustedCaFile.empty())
        {
            throw LdapException("no trust store for ldap server {0}: the server cannot be verified",
                configuration.GetHostname());
        }
        const int initialized = ldap_initialize(&handle, uri.CStr());
        if (initialized != LDAP_SUCCESS)
        {
            handle = nullptr;
            throw LdapException("ldap_initialize failed with: {0}", String(ldap_err2string(initialized)));
        }
        const int version = LDAP_VERSION3;
        LdapSetOption(LDAP_OPT_PROTOCOL_VERSION, &version);
        timeval timeout{static_cast<time_t>(configuration.GetTimeout().count()), 0};
        LdapSetOption(LDAP_OPT_NETWORK_TIMEOUT, &timeout);
        if (tls)
        {
            if (!configuration.GetCipherList().empty())
            {
                LdapSetOption(LDAP_OPT_X_TLS_CIPHER_SUITE, configuration.GetCipherList().CStr());
            }
            LdapSetOption(LDAP_OPT_X_TLS_CACERTFILE, trustedCaFile.CStr());
            const int demand = LDAP_OPT_X_TLS_DEMAND;
            LdapSetOption(LDAP_OPT_X_TLS_REQUIRE_CERT, &demand);
            const int minimum = LDAP_OPT_X_TLS_PROTOCOL_TLS1_2;
            LdapSetOption(LDAP_OPT_X_TLS_PROTOCOL_MIN, &minimum);
        }
        const int isServer = 0;
        LdapSetOption(LDAP_OPT_X_TLS_NEWCTX, &isServer);
    }
    if (startTls)
    {
        LdapStartTLS();
    }
}

void LdapServer::LdapStartTLS()
{
    const int result = ldap_start_tls_s(handle, nullptr, nullptr);
    if (result != LDAP_SUCCESS)
    {
        char* diagnostic = nullptr;
        ldap_get_option(handle, LDAP_OPT_DIAGNOSTIC_MESSAGE, &diagnostic);
        const String text = diagnostic != nullptr ? String(diagnostic) : String();
        ldap_memfree(diagnostic);
        throw LdapException("failed to start tls: {0}, {1} ", String(ldap_err2string(result)), text);
    }
}

void LdapServer::Bind(String dn, String password)
{
    if (handle == nullptr)
    {
        throw LdapException(String("ldap server not initialized"));
    }
    if (!dn.empty() && password.empty())
    {
        throw LdapAuthenticationException("ldap bind failed: {0}", String(ldap_err2string(LDAP_INVALID_CREDENTIALS)));
    }
    berval credentials{static_cast<ber_len_t>(password.size()), password.empty() ? nullptr : password.GetStdString().data()};
    const int result = ldap_sasl_bind_s(handle, dn.CStr(), LDAP_SASL_SIMPLE, &credentials, nullptr, nullptr, nullptr);
    if (result == LDAP_INVALID_CREDENTIALS)
    {
        throw LdapAuthenticationException("ldap bind failed: {0}", String(ldap_err2string(result)));
    }
    if (result != LDAP_SUCCESS)
    {
        throw LdapException("ldap bind failed: {0}", String(ldap_err2string(result)));
    }
}

LdapSearchResult LdapServer::Search(
    const String& baseDN, const String& filter, std::vector<String> attributes, int sizeLimit, int scope)
{
    std::vector<char*> names;
    for (String& attribute : attributes)
    {
        names.push_back(attribute.GetStdString().data());
    }
    names.push_back(nullptr);
    if (handle == nullptr)
    {
        throw LdapException(String("ldap server not initialized"));
    }
    // A directory that never answers holds the login no longer than the
    // connection's time-out.
    timeval limit{static_cast<time_t>(std::max<std::int64_t>(configuration.GetTimeout().count(), 1)), 0};
    LDAPMessage* message = nullptr;
    const int result = ldap_search_ext_s(handle, baseDN.CStr(), scope, filter.CStr(),
        attributes.empty() ? nullptr : names.data(), 0, nullptr, nullptr, &limit, sizeLimit, &message);
    struct Free
    {
        LDAPMessage* message;
        ~Free() { ldap_msgfree(message); }
    } release{message};
    if (result == LDAP_SIZELIMIT_EXCEEDED)
    {
        throw LdapException("ldap search failed with size limit exceeded, size limit was: {0}", sizeLimit);
    }
    if (result != LDAP_SUCCESS)
    {
        throw LdapException("ldap search failed: {0}", String(ldap_err2string(result)));
    }
    LdapSearchResult parsed;
    parsed.ParseLdapMessage(message, handle);
    return parsed;
}

LdapSearchResult LdapServer::Search(
    const String& baseDN, const String& filter, std::vector<String> attributes, int sizeLimit)
{
    return Search(baseDN, filter, std::move(attributes), sizeLimit, LDAP_SCOPE_SUBTREE);
}

LdapSearchResult LdapServer::Search(const String& baseDN, const String& filter)
{
    return Search(baseDN, filter, {}, 0);
}

void LdapServer::UnBind()
{
    if (handle != nullptr)
    {
        ldap_unbind_ext_s(handle, nullptr, nullptr);
        handle = nullptr;
    }
}

String LdapServer::SanitizeLdapUserInput(const String& input)
{
    return ldapEscaper.Apply(input);
}

} // namespace Kiv::System::Um::Internal::Ldap
