#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Security/Certificate.hpp"
#include "Kiv/System/Commons/Security/ItemInfo.hpp"
#include "Kiv/System/Commons/Security/KeyPair.hpp"
#include "Kiv/System/Commons/Security/KeyPairType.hpp"
#include "Kiv/System/Commons/Security/SecurityConfigurationError.hpp"
#include "Kiv/System/Commons/Security/SecurityListType.hpp"

#include <openssl/types.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Kiv::System::Commons::Security
{

// One named identity of the device, kept in one directory: the private key
// ("key.pem" in software or "tpmkey.pem" for the TPM; "key.pem" wins when
// both exist), the certificate and the issuer certificates above it
// ("certificate.pem": the certificate first, then the chain in file order).
//
// The object reflects the directory as it was when it was created and is
// changed only through its own operations. Every file it writes is replaced
// atomically (temporary file, flush, rename), so a failed write leaves the
// old identity intact; key files are readable by their owner only from the
// first byte on.
//
// No locks: an object is used by one thread at a time. Objects of the same
// directory do not coordinate; the last file written wins.
class IdentityStore : private Diagnostics::Logging::Loggable<IdentityStore>
{
public:
    // Whether construction requires a key file.
    enum class KeyMustExist : std::uint8_t
    {
        No = 0,
        Yes = 1
    };

    static constexpr const char* CertificateFileName = "certificate.pem";
    static constexpr const char* KeyFileName = "key.pem";
    static constexpr const char* TpmKeyFileName = "tpmkey.pem";
    static constexpr const char* DirectorySeparator = "/";

    // Reads the key and certificate files of baseDirectory + "/" + storeName.
    // Io::NotExistException when keyMustExist is Yes and there is no key
    // file; the key pair's and certificate's exceptions when their files
    // cannot be read; InvalidOperationException "Target has no
    // ENGINE-support. Please verify settings" for a TPM key in a process
    // without engine.
    IdentityStore(const String& baseDirectory, const String& storeName, KeyMustExist keyMustExist);
    ~IdentityStore();

    IdentityStore(const IdentityStore&) = delete;
    IdentityStore& operator=(const IdentityStore&) = delete;

    const String& GetStorePath() const noexcept
    {
        return this->storePath;
    }

    // The store directory with missing parents; nothing for an empty path.
    void CreateAllDirectories() const;

    // Whether "certificate.pem" exists (the file's existence only).
    bool HasCertificate() const;
    // Empty when HasCertificate is false.
    std::vector<std::uint8_t> GetPemCertificate() const;
    std::vector<std::uint8_t> GetDerCertificate() const;
    // The certificate followed by the chain, back to back.
    std::vector<std::uint8_t> GetPemCertificateWithChain() const;
    std::vector<std::uint8_t> GetDerCertificateWithChain() const;
    // One PEM encoding per chain certificate, in chain order.
    std::vector<std::vector<std::uint8_t>> GetIssuerPemCertificates() const;

    std::shared_ptr<KeyPair> GetKeyPair() const
    {
        return this->keyPair;
    }

    // The key pair's public key as PEM.
    std::vector<std::uint8_t> GetPublicKey() const;

    // A PKCS #10 request (PEM) for the subject CN=Tolvane, signed with the
    // store's key and SHA-256 (for a TPM key the engine signs); empty when
    // it cannot be made (no key, for example). Logs nothing.
    std::vector<std::uint8_t> GenerateCSR() const;

    // Replaces the software key with a new RSA_2048 or RSA_4096 key;
    // KeyTypeNotSupported for the TPM types. The certificate is not touched.
    SecurityConfigurationError GenerateKeyPair(KeyPairType type);
    // PEM certificate followed by its chain. ArgumentOutOfRangeException for
    // more than 2147483647 bytes; DecodeError for data that holds no
    // certificate. Writing or re-reading failures leave as exceptions (the
    // old file stays when the write fails).
    SecurityConfigurationError SetCertificate(const std::vector<std::uint8_t>& pemData);
    // An unencrypted PEM private key, stored as given in "key.pem", which
    // then wins over a TPM key.
    SecurityConfigurationError SetKeyPair(const std::vector<std::uint8_t>& pemData);

    // IssuerList only (and only with a certificate): appends the first
    // certificate of the bytes to the chain.
    SecurityConfigurationError AddElement(SecurityListType listType, const std::vector<std::uint8_t>& bytes);
    // IssuerList only: removes the first chain certificate of that
    // identifier; None also when there is none.
    SecurityConfigurationError DeleteElement(SecurityListType listType, const String& identifier);
    // TrustList: the certificate; IssuerList: the chain. Appends to items.
    SecurityConfigurationError ListContent(SecurityListType listType, std::vector<ItemInfo>& items) const;

    // Installs key, certificate and chain into a TLS context (server or
    // client) and makes it require at least TLS 1.2 and OpenSSL security
    // level 2. InvalidOperationException when the context refuses the key
    // (always for a store without key); certificate problems are logged.
    void InitSslContext(ssl_ctx_st* context) const;

    // Whether the certificate's public key is the key pair's.
    bool VerifyCertMatchesWithPrivateKey() const;

private:
    bool loadKeyPair(KeyMustExist keyMustExist);
    bool LoadSoftwareKeyPair();
    bool LoadHardwareKeyPair();
    void loadCertWithChain(const String& path);
    void save();
    void listIdentityCert(std::vector<ItemInfo>& items) const;
    void listIssuerList(std::vector<ItemInfo>& items) const;

    String FilePath(const char* fileName) const;

    String storePath;
    std::shared_ptr<KeyPair> keyPair;
    Certificate certificate;
    std::vector<Certificate> chain;
};

// The file's content without surrounding white space ("C" locale); empty
// when the file cannot be opened.
String ParseHandlefile(const String& path);
// Whether the text names a persistent TPM key handle (begins with "0x81").
bool IsValidHandle(const String& text);

} // namespace Kiv::System::Commons::Security
