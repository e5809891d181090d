#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/DateTime.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Security/Certificate.hpp"
#include "Kiv/System/Commons/Security/CertificateRevocationList.hpp"
#include "Kiv/System/Commons/Security/ItemInfo.hpp"
#include "Kiv/System/Commons/Security/SecurityConfigurationError.hpp"
#include "Kiv/System/Commons/Security/SecurityListType.hpp"

#include <openssl/types.h>

#include <cstdint>
#include <map>
#include <vector>

namespace Kiv::System::Commons::Security
{

// The certificates the device trusts, kept in one directory:
//
//     <store>/trusted        trusted certificates   (*.crt, *.cer, *.der)
//     <store>/issuers        issuer certificates    (*.crt, *.cer, *.der)
//     <store>/trusted/crl    revocation lists of the trusted list (*.pem, *.crl)
//     <store>/issuers/crl    revocation lists of the issuer list  (*.pem, *.crl)
//     <store>/rejected       created with the store, otherwise untouched
//
// Issuer certificates only complete chains; a chain verifies when it reaches
// any trusted certificate (also one that is not self-signed). Entries are
// keyed by their identifier (SHA-256 of the DER encoding, lower-case hex) in
// byte-wise order; the first of several files with one identifier wins.
//
// The lists are read when the object is built; changes made afterwards
// through another object or on disk are seen by stores opened later.
// Everything the store writes replaces its file atomically.
//
// No locks: an object is used by one thread at a time (the provider hands
// every caller an object of its own).
class TrustStore : private Diagnostics::Logging::Loggable<TrustStore, false, false>
{
public:
    static constexpr const char* TrustListDirectory = "trusted";
    static constexpr const char* IssuerListDirectory = "issuers";
    static constexpr const char* TrustedCrlDirectory = "trusted/crl";
    static constexpr const char* IssuerCrlDirectory = "issuers/crl";
    static constexpr const char* RejectedDirectory = "rejected";
    static constexpr const char* DirectorySeparator = "/";

    // Opens the store in the directory: reads all four lists. Unreadable
    // files are skipped (logged at Info); a missing directory gives an empty
    // list.
    explicit TrustStore(const String& path);
    // A store without directory for one-off validation; it holds copies of
    // the certificates. Elements added to it are kept in memory only.
    TrustStore(const std::vector<Certificate>& trustedCertificates, const std::vector<Certificate>& issuerCertificates);
    ~TrustStore();

    TrustStore(const TrustStore&) = delete;
    TrustStore& operator=(const TrustStore&) = delete;

    // Empty for a store built from certificate lists.
    const String& GetPath() const noexcept
    {
        return this->path;
    }

    // The store directory and its five sub-directories; nothing for a store
    // without directory. Io exceptions on failure.
    void CreateAllDirectories() const;

    // checkCrl: the certificate itself must not be revoked (its issuer's
    // revocation list must be present); checkCrlChain: the same for every
    // certificate of the chain.
    void SetCRLCheck(bool checkCrl, bool checkCrlChain);
    // A DNS name, or an IPv4 address ("localhost" stands for 127.0.0.1),
    // that ValidateCertificate requires of the certificate; empty: none.
    void SetHostNameToVerify(const String& hostNameOrIpAddress);
    // Lets ValidateCertificate accept an issuer that has expired after it
    // issued the certificate below it (for devices whose certificates outlive
    // their issuers). Off unless set.
    void SetAcceptExpiredIssuer(bool accept);

    bool IsCRLCheckEnabled() const noexcept
    {
        return this->crlCheck;
    }
    bool IsCRLChainCheckEnabled() const noexcept
    {
        return this->crlCheckChain;
    }

    // True when the certificate verifies at the time through the issuer list
    // and untrustedChain to a trusted certificate, honouring the revocation
    // checks and the host name. Never throws for a certificate that does not
    // verify: the reason is logged at Info.
    bool ValidateCertificate(
        const Certificate& certificate, const std::vector<Certificate>& untrustedChain, const DateTime& time);
    bool ValidateCertificate(const Certificate& certificate, const std::vector<Certificate>& untrustedChain);
    bool ValidateCertificate(const Certificate& certificate, const DateTime& time);

    // A new verification store that holds the trusted certificates and all
    // revocation lists, with the revocation flags set as SetCRLCheck asks;
    // issuer certificates are not in it, and the host name plays no part.
    // The caller owns it (X509_STORE_free, or hand it to OpenSSL); null when
    // OpenSSL cannot create one. Certificates or lists that OpenSSL refuses
    // are logged and left out.
    X509_STORE* CreateX509Store() const;
    // Replaces the context's verification store by CreateX509Store's; the
    // context is unchanged when none can be created.
    void InitSslContext(SSL_CTX* sslContext) const;

    // Adds a certificate (TrustList, IssuerList) or a revocation list
    // (TrustCrlList, IssuerCrlList) in PEM or DER to the list and writes it
    // in DER as <identifier>.der or <identifier>.crl into the list's
    // directory. None, DecodeError, IOError, UnknownError,
    // ListTypeNotSupported.
    SecurityConfigurationError AddElement(SecurityListType listType, const std::vector<std::uint8_t>& bytes);
    // Removes the entry, the file it was read from and the file AddElement
    // writes for it (a store without directory deletes no file). None,
    // ItemNotFound, ListTypeNotSupported; a file that cannot be deleted
    // raises the Io exception.
    SecurityConfigurationError DeleteElement(SecurityListType listType, const String& identifier);
    // Appends one row per entry, in identifier order. None,
    // ListTypeNotSupported (items unchanged).
    SecurityConfigurationError ListContent(SecurityListType listType, std::vector<ItemInfo>& items) const;
    // Writes the trusted certificates in PEM, one after the other, into the
    // file (replaced atomically; its folder is created when missing). None,
    // or UnknownError (logged) with the old file left as it was.
    SecurityConfigurationError GeneratePemTrustList(const String& filePath) const;

    // OpenSSL's verification callback: passes to VerifyCallback of the store
    // kept in the context's application data (slot 0), if any.
    static int VerifyCallbackStatic(int preverified, X509_STORE_CTX* storeContext);
    int VerifyCallback(int preverified, X509_STORE_CTX* storeContext) const;

private:
    using CertificateMap = std::map<String, Certificate>;
    using CrlMap = std::map<String, CertificateRevocationList>;

    void Load(const String& directory, CertificateMap& certificates);
    void Load(const String& directory, CrlMap& crls);
    void AddFiles(CertificateMap& certificates, const String& directory, const char* pattern);
    void AddFiles(CrlMap& crls, const String& directory, const char* pattern);
    SecurityConfigurationError AddElement(
        CertificateMap& certificates, const String& directory, const std::vector<std::uint8_t>& bytes);
    SecurityConfigurationError AddElement(
        CrlMap& crls, const String& directory, const std::vector<std::uint8_t>& bytes);
    template <class Map>
    SecurityConfigurationError DeleteElement(
        Map& entries, const String& directory, const char* extension, const String& identifier);
    template <class Map>
    static void List(const Map& entries, std::vector<ItemInfo>& items);

    String ListPath(const char* listDirectory) const;

    String path;
    String hostNameToVerify;
    CertificateMap trustedCertificates;
    CertificateMap issuerCertificates;
    CrlMap trustedCrls;
    CrlMap issuerCrls;
    bool acceptExpiredIssuer = false;
    bool crlCheck = false;
    bool crlCheckChain = false;
};

} // namespace Kiv::System::Commons::Security
