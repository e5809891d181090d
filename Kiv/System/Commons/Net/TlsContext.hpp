#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Net/TlsOptions.hpp"

#include <openssl/types.h>

#include <mutex>
#include <string>


namespace Kiv::System::Commons::Net
{

// One OpenSSL context (SSL_CTX) set up for one role: a TLS server that
// presents an identity store and optionally demands client certificates
// checked against a trust store, or a TLS client that verifies its server
// against a trust store and optionally presents an identity. Stores are named
// and looked up through the process's store providers.
//
// Never below TLS 1.2 and never below security level 2, whatever the options,
// the identity store or a cipher list ask for.
//
// A listening socket shares its context with the connections it accepts, on
// whatever threads they run: after InitServer or InitClient the context only
// reads its own fields. Each handshake verifies against a certificate store of
// its own, built from the trust store as it is when the handshake starts, so
// a change of the trust store counts from the next handshake and no handshake
// sees a store that another one replaces.
class TlsContext : private Diagnostics::Logging::Loggable<TlsContext>
{
public:
    // The session-id context of every server context.
    static constexpr const char* sessionIdContext = "KIV";
    // OpenSSL's level 2: keys of at least 112 bits of security (RSA 2048),
    // no SHA-1 signatures.
    static constexpr int minimumSecurityLevel = 2;

    // Options Default.
    TlsContext();
    // InvalidOperationException "Cannot create SSL Context: {0}" when OpenSSL
    // cannot create or configure the context.
    explicit TlsContext(TlsOptions options);
    ~TlsContext();

    TlsContext(const TlsContext&) = delete;
    TlsContext& operator=(const TlsContext&) = delete;

    SSL_CTX* GetSslCtx() const noexcept
    {
        return this->sslCtx;
    }

    // After Default has been replaced by the two versions it stands for.
    TlsOptions GetOptions() const noexcept
    {
        return this->options;
    }

    // True when every bit of the argument is set; None gives true.
    bool IsTlsOptionSet(TlsOptions flags) const noexcept;

    const String& GetTrustStoreName() const noexcept
    {
        return this->trustStoreName;
    }

    const String& GetIdentityStoreName() const noexcept
    {
        return this->identityStoreName;
    }

    // The identity store is mandatory; with a trust store name every client
    // must present a certificate that verifies against it, without one no
    // client certificate is asked for. ArgumentException for a store that is
    // not found, InvalidOperationException for an identity without a usable
    // certificate and key.
    void InitServer(const String& identityStoreName, const String& trustStoreName);
    // The trust store is mandatory: a client always verifies its server, and
    // an empty name is refused with ArgumentException. Without an identity
    // store name no client certificate is presented. The host name is kept by
    // the socket, not here.
    void InitClient(const String& trustStoreName, const String& identityStoreName, const String& hostName);
    // Installs key, certificate and chain of the store; the set-up fails
    // (InvalidOperationException) unless the context then holds a certificate
    // with its matching private key, strong enough for the security level.
    void InitIdentityStore(const String& name);
    // Installs the trust store as the context's certificate store; nothing for
    // an empty name. Handshakes use stores of their own (see above).
    void InitTrustStore(const String& name);

    // The cipher list of TLS 1.2 for every connection of the context;
    // ArgumentException "can not set OpenSSL Cipher list to: {0}" when OpenSSL
    // refuses it. A "@SECLEVEL" in the list cannot lower the security level
    // below the minimum.
    void SetCipherList(const String& cipherList);

    // The context's OpenSSL information callback: at the start of a handshake
    // it gives the connection its verification store.
    static void OpenSslInfoCallbackStatic(const SSL* ssl, int where, int ret);
    // The extra-data index under which each OpenSSL context keeps its object.
    static int GetExDataIndex();

private:
    // Gives the connection a fresh store built from the trust store; when that
    // fails, an empty one, so that the handshake fails instead of trusting an
    // outdated store.
    void InstallConnectionTrustStore(SSL* ssl);
    // A new store of the named trust store with the context's revocation and
    // chain flags, owned by the caller; null on failure (logged).
    X509_STORE* BuildTrustStore(const String& name);
    // A reference (the caller's) to the verification store of the trust
    // store as it is on disk: the cached one while the store's folders are
    // unchanged, else a new one that replaces it; null on failure (logged).
    X509_STORE* AcquireTrustStore();
    void CheckIdentity(const String& name) const;
    // No session ids kept, no tickets issued: every handshake verifies anew.
    void DisableResumption();
    void EnforceMinimumSecurityLevel();

    SSL_CTX* sslCtx = nullptr;
    // The verification store built last and the state of the trust store's
    // folders it was built from (every entry's name, inode, size and
    // modification time): building reads every certificate, so handshakes
    // share it, each with a reference of its own, until the folders change.
    // Guarded by trustCacheMutex: handshakes run on several threads.
    std::mutex trustCacheMutex;
    X509_STORE* trustCache = nullptr;
    std::string trustCacheKey;
    TlsOptions options = TlsOptions::None;
    String trustStoreName;
    String identityStoreName;
};

} // namespace Kiv::System::Commons::Net
