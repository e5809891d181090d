#include "Kiv/System/Commons/Net/TlsContext.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Security/IdentityStore.hpp"
#include "Kiv/System/Commons/Security/IdentityStoreProvider.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslError.hpp"
#include "Kiv/System/Commons/Security/TrustStore.hpp"
#include "Kiv/System/Commons/Security/TrustStoreProvider.hpp"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Kiv::System::Commons::Net
{

namespace
{

using Diagnostics::Logging::LogFormat;
using Diagnostics::Logging::LogLevel;
using Security::Internal::OpenSslError;

// Default stands for both versions, also beside other flags.
TlsOptions ReplaceDefault(TlsOptions options)
{
    if ((options & TlsOptions::Default) == TlsOptions::None)
    {
        return options;
    }
    return (options & ~TlsOptions::Default) | TlsOptions::EnableTlsv12 | TlsOptions::EnableTlsv13;
}

// What OpenSSL checks when a certificate is installed, asked of the context's
// security callback at the context's present level: the key's strength and,
// unless the certificate signs itself, the strength of its signature.
bool MeetsSecurityLevel(SSL_CTX* context, X509* certificate, bool isLeaf)
{
    const auto callback = SSL_CTX_get_security_callback(context);
    if (callback == nullptr)
    {
        return true;
    }
    void* const data = SSL_CTX_get0_security_ex_data(context);
    EVP_PKEY* const key = X509_get0_pubkey(certificate);
    const int keyBits = key != nullptr ? EVP_PKEY_get_security_bits(key) : -1;
    if (callback(nullptr, context, isLeaf ? SSL_SECOP_EE_KEY : SSL_SECOP_CA_KEY, keyBits, 0, certificate, data) != 1)
    {
        return false;
    }
    if ((X509_get_extension_flags(certificate) & EXFLAG_SS) != 0)
    {
        return true;
    }
    int digest = NID_undef;
    int signatureBits = -1;
    if (X509_get_signature_info(certificate, &digest, nullptr, &signatureBits, nullptr) != 1)
    {
        signatureBits = -1;
    }
    return callback(nullptr, context, SSL_SECOP_CA_MD, signatureBits, digest, certificate, data) == 1;
}

} // namespace

int TlsContext::GetExDataIndex()
{
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

TlsContext::TlsContext()
    : TlsContext(TlsOptions::Default)
{
}

TlsContext::TlsContext(TlsOptions options)
    : options(ReplaceDefault(options))
{
    this->sslCtx = SSL_CTX_new(TLS_method());
    if (this->sslCtx == nullptr)
    {
        throw InvalidOperationException("Cannot create SSL Context: {0}", OpenSslError::GetErrorMessage());
    }
    // The floor of the versions as such, not only as a list of excluded ones.
    if (SSL_CTX_set_min_proto_version(this->sslCtx, TLS1_2_VERSION) != 1)
    {
        const String reason = OpenSslError::GetErrorMessage();
        SSL_CTX_free(this->sslCtx);
        throw InvalidOperationException("Cannot create SSL Context: {0}", reason);
    }
    std::uint64_t sslOptions = SSL_OP_NO_SSLv3 | SSL_OP_NO_TLSv1 | SSL_OP_NO_TLSv1_1;
    if (!this->IsTlsOptionSet(TlsOptions::EnableTlsv12))
    {
        sslOptions |= SSL_OP_NO_TLSv1_2;
    }
    if (!this->IsTlsOptionSet(TlsOptions::EnableTlsv13))
    {
        sslOptions |= SSL_OP_NO_TLSv1_3;
    }
    sslOptions |= this->IsTlsOptionSet(TlsOptions::SupportSessionRenegotiation) ? SSL_OP_ALLOW_CLIENT_RENEGOTIATION
                                                                                : SSL_OP_NO_RENEGOTIATION;
    SSL_CTX_set_options(this->sslCtx, sslOptions);
    SSL_CTX_set_security_level(this->sslCtx, minimumSecurityLevel);
    SSL_CTX_set_info_callback(this->sslCtx, &TlsContext::OpenSslInfoCallbackStatic);
    SSL_CTX_set_ex_data(this->sslCtx, GetExDataIndex(), this);
}

TlsContext::~TlsContext()
{
    X509_STORE_free(this->trustCache);
    SSL_CTX_free(this->sslCtx);
}

bool TlsContext::IsTlsOptionSet(TlsOptions flags) const noexcept
{
    return (this->options & flags) == flags;
}

void TlsContext::InitServer(const String& identityStoreName, const String& trustStoreName)
{
    this->identityStoreName = identityStoreName;
    this->trustStoreName = trustStoreName;
    this->InitIdentityStore(identityStoreName);
    if (!trustStoreName.IsEmpty())
    {
        SSL_CTX_set_verify(this->sslCtx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
        this->InitTrustStore(trustStoreName);
        this->DisableResumption();
    }
    const auto* id = reinterpret_cast<const unsigned char*>(sessionIdContext);
    if (SSL_CTX_set_session_id_context(this->sslCtx, id, static_cast<unsigned>(std::strlen(sessionIdContext))) != 1)
    {
        throw InvalidOperationException(
            "Cannot set session id context for TlsSocket: {0}", OpenSslError::GetErrorMessage());
    }
}

void TlsContext::InitClient(const String& trustStoreName, const String& identityStoreName, const String&)
{
    this->trustStoreName = trustStoreName;
    this->identityStoreName = identityStoreName;
    // A client that trusts any server would hand its data to whoever answers.
    if (trustStoreName.IsEmpty())
    {
        LogFormat(log, LogLevel::Error, "A TLS client needs a trust store to verify its server");
        throw ArgumentException::Create(
            "TrustStore", trustStoreName, "A TLS client needs a TrustStore to verify its server");
    }
    this->InitTrustStore(trustStoreName);
    SSL_CTX_set_verify(this->sslCtx, SSL_VERIFY_PEER, nullptr);
    this->DisableResumption();
    if (!identityStoreName.IsEmpty())
    {
        this->InitIdentityStore(identityStoreName);
    }
}

void TlsContext::DisableResumption()
{
    // A resumed session skips verification: a peer whose certificate was
    // revoked, or whose root was removed, after its first handshake would be
    // let in again. So a context that verifies its peers neither keeps
    // session ids (TLS 1.2) nor issues tickets (TLS 1.2 and 1.3).
    SSL_CTX_set_session_cache_mode(this->sslCtx, SSL_SESS_CACHE_OFF);
    SSL_CTX_set_options(this->sslCtx, SSL_OP_NO_TICKET);
    SSL_CTX_set_num_tickets(this->sslCtx, 0);
}

void TlsContext::InitIdentityStore(const String& name)
{
    auto& provider = Security::IdentityStoreProvider::GetInstance();
    std::shared_ptr<Security::IdentityStore> store;
    if (!provider.TryGetIdentityStore(name, store, static_cast<Security::IdentityStore::KeyMustExist>(1)) || !store)
    {
        LogFormat(log, LogLevel::Error, "Identity Store '{0}' not found while initializing TlsSocket", name);
        throw ArgumentException::Create("IdentityStore", name, "The IdentityStore was not found while Init TlsSocket");
    }
    store->InitSslContext(this->sslCtx);
    // The store lowers the level to install its material; the connections of
    // this context must not inherit that.
    this->EnforceMinimumSecurityLevel();
    this->CheckIdentity(name);
}

void TlsContext::CheckIdentity(const String& name) const
{
    X509* const certificate = SSL_CTX_get0_certificate(this->sslCtx);
    if (certificate == nullptr || SSL_CTX_get0_privatekey(this->sslCtx) == nullptr ||
        SSL_CTX_check_private_key(this->sslCtx) != 1)
    {
        const String reason = OpenSslError::GetErrorMessage();
        LogFormat(log, LogLevel::Error, "Identity Store '{0}' gives no certificate with its private key: {1}", name,
            reason);
        throw InvalidOperationException(
            "Identity store '{0}' gives no certificate with its private key for TLS: {1}", name, reason);
    }
    bool strong = MeetsSecurityLevel(this->sslCtx, certificate, true);
    STACK_OF(X509)* chain = nullptr;
    SSL_CTX_get0_chain_certs(this->sslCtx, &chain);
    for (int i = 0; strong && i < sk_X509_num(chain); ++i)
    {
        strong = MeetsSecurityLevel(this->sslCtx, sk_X509_value(chain, i), false);
    }
    if (!strong)
    {
        const int level = SSL_CTX_get_security_level(this->sslCtx);
        LogFormat(log, LogLevel::Error,
            "Identity Store '{0}' holds a key or signature too weak for TLS security level {1}", name, level);
        throw InvalidOperationException(
            "Identity store '{0}' holds a key or signature too weak for TLS security level {1}", name, level);
    }
}

void TlsContext::InitTrustStore(const String& name)
{
    if (name.IsEmpty())
    {
        return;
    }
    auto& provider = Security::TrustStoreProvider::GetInstance();
    std::shared_ptr<Security::TrustStore> store;
    if (!provider.TryGetTrustStore(name, store) || !store)
    {
        LogFormat(log, LogLevel::Error, "Trust Store '{0}' not found while initializing TLS socket", name);
        throw ArgumentException::Create("TrustStore", name, "The TrustStore was not found while Init TlsSocket");
    }
    store->SetCRLCheck(this->IsTlsOptionSet(TlsOptions::CheckLeafCrl), this->IsTlsOptionSet(TlsOptions::CheckAllCrl));
    store->InitSslContext(this->sslCtx);
    if (this->IsTlsOptionSet(TlsOptions::TrustPartialChain))
    {
        X509_STORE_set_flags(SSL_CTX_get_cert_store(this->sslCtx), X509_V_FLAG_PARTIAL_CHAIN);
    }
}

X509_STORE* TlsContext::BuildTrustStore(const String& name)
{
    try
    {
        std::shared_ptr<Security::TrustStore> store;
        if (!Security::TrustStoreProvider::GetInstance().TryGetTrustStore(name, store) || !store)
        {
            LogFormat(log, LogLevel::Error, "Trust Store '{0}' not found while initializing TLS socket", name);
            return nullptr;
        }
        store->SetCRLCheck(
            this->IsTlsOptionSet(TlsOptions::CheckLeafCrl), this->IsTlsOptionSet(TlsOptions::CheckAllCrl));
        X509_STORE* const built = store->CreateX509Store();
        if (built != nullptr && this->IsTlsOptionSet(TlsOptions::TrustPartialChain))
        {
            X509_STORE_set_flags(built, X509_V_FLAG_PARTIAL_CHAIN);
        }
        if (built == nullptr)
        {
            LogFormat(log, LogLevel::Error, "Trust Store '{0}' could not be installed for a TLS handshake: {1}", name,
                OpenSslError::GetErrorMessage());
        }
        return built;
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(log, LogLevel::Error, "Trust Store '{0}' could not be loaded for a TLS handshake: {1}", name,
            e.GetMessage());
    }
    catch (const std::exception& e)
    {
        LogFormat(log, LogLevel::Error, "Trust Store '{0}' could not be loaded for a TLS handshake: {1}", name,
            e.what());
    }
    return nullptr;
}

namespace
{
// Appends the state of the folder open at descriptor (which it closes) and,
// down to the given depth, of its sub-folders: every entry's name, inode,
// size and change times, in the folder's own order (a folder whose order
// changed has changed). False when a folder cannot be read.
bool AppendFolderState(int descriptor, int depth, std::string& state)
{
    DIR* const folder = ::fdopendir(descriptor);
    if (folder == nullptr)
    {
        ::close(descriptor);
        return false;
    }
    bool readable = true;
    errno = 0;
    for (const dirent* entry = ::readdir(folder); entry != nullptr && readable; entry = ::readdir(folder))
    {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
        {
            continue;
        }
        struct stat status{};
        if (::fstatat(::dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        {
            readable = false;
            break;
        }
        const std::int64_t numbers[] = {static_cast<std::int64_t>(status.st_ino), status.st_size,
            status.st_mtim.tv_sec, status.st_mtim.tv_nsec, status.st_ctim.tv_sec, status.st_ctim.tv_nsec};
        state.append(entry->d_name, std::strlen(entry->d_name) + 1);
        state.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
        if (depth > 0 && S_ISDIR(status.st_mode))
        {
            const int child = ::openat(::dirfd(folder), entry->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
            readable = child >= 0 && AppendFolderState(child, depth - 1, state);
            state.push_back('\0');
        }
    }
    ::closedir(folder);
    return readable;
}

// The state of a store's folders (the store's lists lie two levels deep):
// any change that a new verification store would see changes it. Empty when
// the folder cannot be read (nothing is cached then). Read with plain system
// calls: it runs at every handshake.
std::string StoreFolderState(const String& directory)
{
    const int descriptor = ::open(directory.CStr(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string state = directory.GetStdString();
    state.push_back('\0');
    if (descriptor < 0 || !AppendFolderState(descriptor, 2, state))
    {
        return {};
    }
    return state;
}
} // namespace

X509_STORE* TlsContext::AcquireTrustStore()
{
    const std::optional<String> directory =
        Security::TrustStoreProvider::GetInstance().FindStoreDirectory(this->trustStoreName);
    const std::string state = directory ? StoreFolderState(*directory) : std::string();
    if (!state.empty())
    {
        const std::lock_guard<std::mutex> guard(this->trustCacheMutex);
        if (this->trustCache != nullptr && state == this->trustCacheKey && X509_STORE_up_ref(this->trustCache) == 1)
        {
            return this->trustCache;
        }
    }
    X509_STORE* const built = this->BuildTrustStore(this->trustStoreName);
    if (built == nullptr || state.empty())
    {
        return built;
    }
    // Built from a state that may have changed meanwhile: the next handshake
    // then sees another state and builds again, never an outdated store.
    const std::lock_guard<std::mutex> guard(this->trustCacheMutex);
    if (X509_STORE_up_ref(built) == 1)
    {
        X509_STORE_free(this->trustCache);
        this->trustCache = built;
        this->trustCacheKey = state;
    }
    return built;
}

void TlsContext::InstallConnectionTrustStore(SSL* ssl)
{
    X509_STORE* store = this->AcquireTrustStore();
    if (store == nullptr)
    {
        // Nothing is trusted: the peer's certificate cannot verify.
        store = X509_STORE_new();
    }
    // Without any store OpenSSL would fall back to the context's, which may be
    // outdated; so a failure to make even the empty store fails the handshake.
    if (store == nullptr || SSL_set0_verify_cert_store(ssl, store) != 1)
    {
        X509_STORE_free(store);
        LogFormat(
            log, LogLevel::Error, "No certificate store for a TLS handshake: {0}", OpenSslError::GetErrorMessage());
        SSL_set_verify(ssl, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT,
            [](int, X509_STORE_CTX*) -> int { return 0; });
    }
}

void TlsContext::SetCipherList(const String& cipherList)
{
    if (cipherList.IsEmpty())
    {
        return;
    }
    if (SSL_CTX_set_cipher_list(this->sslCtx, cipherList.c_str()) != 1)
    {
        ERR_clear_error();
        throw ArgumentException("can not set OpenSSL Cipher list to: {0}", cipherList);
    }
    if (SSL_CTX_get_security_level(this->sslCtx) < minimumSecurityLevel)
    {
        LogFormat(log, LogLevel::Warning,
            "The cipher list '{0}' asks for a lower TLS security level; the level stays at {1}", cipherList,
            minimumSecurityLevel);
        this->EnforceMinimumSecurityLevel();
    }
}

void TlsContext::EnforceMinimumSecurityLevel()
{
    if (SSL_CTX_get_security_level(this->sslCtx) < minimumSecurityLevel)
    {
        SSL_CTX_set_security_level(this->sslCtx, minimumSecurityLevel);
    }
}

void TlsContext::OpenSslInfoCallbackStatic(const SSL* ssl, int where, int)
{
    if ((where & SSL_CB_HANDSHAKE_START) == 0 || ssl == nullptr)
    {
        return;
    }
    auto* context = static_cast<TlsContext*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), GetExDataIndex()));
    if (context == nullptr || context->trustStoreName.IsEmpty())
    {
        return;
    }
    // OpenSSL hands its callbacks a constant connection; the store belongs
    // to the connection all the same.
    context->InstallConnectionTrustStore(const_cast<SSL*>(ssl));
}

} // namespace Kiv::System::Commons::Net
