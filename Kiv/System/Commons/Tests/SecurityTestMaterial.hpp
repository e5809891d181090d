#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"

#include <gtest/gtest.h>
#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::System::Commons::Security::Tests
{

// Certificates, keys and revocation lists made at run time with OpenSSL
// itself, so that no key material is kept in the source tree.

struct X509Free
{
    void operator()(X509* x) const { X509_free(x); }
};
struct X509CrlFree
{
    void operator()(X509_CRL* x) const { X509_CRL_free(x); }
};
struct PkeyFree
{
    void operator()(EVP_PKEY* x) const { EVP_PKEY_free(x); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;
using X509CrlPtr = std::unique_ptr<X509_CRL, X509CrlFree>;
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;

inline PkeyPtr MakeEcKey()
{
    return PkeyPtr(EVP_EC_gen("P-256"));
}

inline PkeyPtr MakeRsaKey(unsigned int bits)
{
    return PkeyPtr(EVP_RSA_gen(bits));
}

struct CertificateRequest
{
    std::string commonName;             // left out when empty
    std::string subjectSerialNumber;    // left out when empty
    std::vector<std::uint8_t> serial{1}; // big-endian magnitude
    long notBeforeOffset = -3600;       // seconds from now
    long notAfterOffset = 365L * 24 * 3600;
    bool isAuthority = false;
    std::string ipAddress; // subjectAltName IP when not empty
};

// Signed by issuer/issuerKey, or self-signed when issuer is null.
inline X509Ptr MakeCertificate(
    const CertificateRequest& request, EVP_PKEY* key, const X509* issuer, EVP_PKEY* issuerKey)
{
    X509Ptr cert(X509_new());
    X509_set_version(cert.get(), 2);
    BIGNUM* serial = BN_bin2bn(request.serial.data(), static_cast<int>(request.serial.size()), nullptr);
    BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(cert.get()));
    BN_free(serial);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), request.notBeforeOffset);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), request.notAfterOffset);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Kiv Test"), -1, -1, 0);
    if (!request.subjectSerialNumber.empty())
    {
        X509_NAME_add_entry_by_txt(name, "serialNumber", MBSTRING_ASC,
            reinterpret_cast<const unsigned char*>(request.subjectSerialNumber.c_str()), -1, -1, 0);
    }
    if (!request.commonName.empty())
    {
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
            reinterpret_cast<const unsigned char*>(request.commonName.c_str()), -1, -1, 0);
    }
    X509_set_issuer_name(cert.get(), issuer != nullptr ? X509_get_subject_name(issuer) : name);
    X509_set_pubkey(cert.get(), key);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer != nullptr ? const_cast<X509*>(issuer) : cert.get(), cert.get(), nullptr,
        nullptr, 0);
    auto addExtension = [&](int nid, const std::string& value) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
        ASSERT_NE(nullptr, extension) << value;
        X509_add_ext(cert.get(), extension, -1);
        X509_EXTENSION_free(extension);
    };
    addExtension(NID_basic_constraints, request.isAuthority ? "critical,CA:TRUE" : "CA:FALSE");
    if (request.isAuthority)
    {
        addExtension(NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    if (!request.ipAddress.empty())
    {
        addExtension(NID_subject_alt_name, "IP:" + request.ipAddress);
    }
    EXPECT_GT(X509_sign(cert.get(), issuerKey != nullptr ? issuerKey : key, EVP_sha256()), 0);
    return cert;
}

// nextUpdate is left out when nextUpdateOffset is 0; the number when empty.
inline X509CrlPtr MakeCrl(const X509* issuer, EVP_PKEY* issuerKey, const std::vector<const X509*>& revoked,
    const std::vector<std::uint8_t>& crlNumber, long nextUpdateOffset)
{
    X509CrlPtr crl(X509_CRL_new());
    X509_CRL_set_version(crl.get(), 1);
    X509_CRL_set_issuer_name(crl.get(), X509_get_subject_name(issuer));
    ASN1_TIME* now = X509_gmtime_adj(nullptr, -60);
    X509_CRL_set1_lastUpdate(crl.get(), now);
    ASN1_TIME_free(now);
    if (nextUpdateOffset != 0)
    {
        ASN1_TIME* next = X509_gmtime_adj(nullptr, nextUpdateOffset);
        X509_CRL_set1_nextUpdate(crl.get(), next);
        ASN1_TIME_free(next);
    }
    for (const X509* certificate : revoked)
    {
        X509_REVOKED* entry = X509_REVOKED_new();
        X509_REVOKED_set_serialNumber(entry, const_cast<ASN1_INTEGER*>(X509_get0_serialNumber(certificate)));
        ASN1_TIME* when = X509_gmtime_adj(nullptr, -120);
        X509_REVOKED_set_revocationDate(entry, when);
        ASN1_TIME_free(when);
        X509_CRL_add0_revoked(crl.get(), entry);
    }
    if (!crlNumber.empty())
    {
        BIGNUM* big = BN_bin2bn(crlNumber.data(), static_cast<int>(crlNumber.size()), nullptr);
        ASN1_INTEGER* number = BN_to_ASN1_INTEGER(big, nullptr);
        X509_CRL_add1_ext_i2d(crl.get(), NID_crl_number, number, 0, 0);
        ASN1_INTEGER_free(number);
        BN_free(big);
    }
    X509_CRL_sort(crl.get());
    EXPECT_GT(X509_CRL_sign(crl.get(), issuerKey, EVP_sha256()), 0);
    return crl;
}

inline std::vector<std::uint8_t> TakeBio(BIO* bio)
{
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    std::vector<std::uint8_t> bytes(data, data + (length > 0 ? length : 0));
    BIO_free(bio);
    return bytes;
}

inline std::vector<std::uint8_t> ToPem(const X509* certificate)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, certificate);
    return TakeBio(bio);
}

inline std::vector<std::uint8_t> ToDer(const X509* certificate)
{
    BIO* bio = BIO_new(BIO_s_mem());
    i2d_X509_bio(bio, certificate);
    return TakeBio(bio);
}

inline std::vector<std::uint8_t> ToPem(const X509_CRL* crl)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509_CRL(bio, crl);
    return TakeBio(bio);
}

inline std::vector<std::uint8_t> ToDer(const X509_CRL* crl)
{
    BIO* bio = BIO_new(BIO_s_mem());
    i2d_X509_CRL_bio(bio, crl);
    return TakeBio(bio);
}

inline std::vector<std::uint8_t> PrivateKeyPem(EVP_PKEY* key)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    return TakeBio(bio);
}

// SHA-256 of the bytes in lower-case hexadecimal.
inline std::string Sha256Hex(const std::vector<std::uint8_t>& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i)
    {
        text.push_back(digits[digest[i] >> 4]);
        text.push_back(digits[digest[i] & 0xF]);
    }
    return text;
}

// A small public-key infrastructure: a root, an intermediate signed by it,
// and below the intermediate a leaf for 127.0.0.1, an expired leaf and a
// revoked leaf with the intermediate's revocation list that names it.
// Elliptic-curve keys keep it fast.
struct TestPki
{
    PkeyPtr rootKey = MakeEcKey();
    PkeyPtr intermediateKey = MakeEcKey();
    PkeyPtr leafKey = MakeEcKey();
    X509Ptr root;
    X509Ptr intermediate;
    X509Ptr leaf;
    X509Ptr expired;
    X509Ptr revoked;
    X509CrlPtr crl;

    TestPki()
    {
        CertificateRequest request;
        request.commonName = "Kiv Test Root";
        request.isAuthority = true;
        request.serial = {0x00, 0xA1};
        this->root = MakeCertificate(request, this->rootKey.get(), nullptr, nullptr);
        request.commonName = "Kiv Test Intermediate";
        request.serial = {0x02};
        this->intermediate =
            MakeCertificate(request, this->intermediateKey.get(), this->root.get(), this->rootKey.get());
        request = CertificateRequest();
        request.commonName = "127.0.0.1";
        request.subjectSerialNumber = "SN-4711";
        request.serial = {0x10, 0x01};
        request.ipAddress = "127.0.0.1";
        this->leaf = MakeCertificate(
            request, this->leafKey.get(), this->intermediate.get(), this->intermediateKey.get());
        request.serial = {0x10, 0x02};
        request.notBeforeOffset = -10L * 24 * 3600;
        request.notAfterOffset = -24L * 3600;
        this->expired = MakeCertificate(
            request, this->leafKey.get(), this->intermediate.get(), this->intermediateKey.get());
        request = CertificateRequest();
        request.commonName = "Kiv Test Revoked";
        request.serial = {0x10, 0x03};
        this->revoked = MakeCertificate(
            request, this->leafKey.get(), this->intermediate.get(), this->intermediateKey.get());
        this->crl = MakeCrl(this->intermediate.get(), this->intermediateKey.get(), {this->revoked.get()},
            {0x00, 0x2A}, 7L * 24 * 3600);
    }
};

// A log manager at Debug with a recorder, a temporary folder, and OpenSSL
// kept away from the host's configuration (an empty file of the folder).
class SecurityTest : public Diagnostics::Logging::Tests::LogManagerTestBase
{
protected:
    void SetUp() override
    {
        LogManagerTestBase::SetUp();
        const std::filesystem::path configuration = this->folder / "openssl.cnf";
        std::ofstream(configuration).close();
        ::setenv("OPENSSL_CONF", configuration.c_str(), 1);
        Diagnostics::Logging::LogManager::Create(Diagnostics::Logging::LogLevel::Debug, nullptr, false, nullptr);
        this->recorder = AddRecorder();
    }

    String At(const std::string& name) const
    {
        return String((this->folder / name).string());
    }

    bool Logged(const std::string& text) const
    {
        for (const std::string& message : this->recorder->GetMessages())
        {
            if (message.find(text) != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }

    Recorder recorder;
};

// ---- Identity and trust store folders for the TLS sockets ----

// Writes the bytes as the whole file; a failure ends the test.
inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    ASSERT_TRUE(out.good()) << path;
}

// MakeCertificate with a DNS name among the subject's alternative names.
inline X509Ptr MakeCertificateWithDnsName(const CertificateRequest& request, const std::string& dnsName,
    EVP_PKEY* key, const X509* issuer, EVP_PKEY* issuerKey)
{
    X509Ptr certificate = MakeCertificate(request, key, issuer, issuerKey);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer != nullptr ? const_cast<X509*>(issuer) : certificate.get(), certificate.get(),
        nullptr, nullptr, 0);
    std::string names = "DNS:" + dnsName;
    if (!request.ipAddress.empty())
    {
        names += ",IP:" + request.ipAddress;
        X509_EXTENSION_free(X509_delete_ext(
            certificate.get(), X509_get_ext_by_NID(certificate.get(), NID_subject_alt_name, -1)));
    }
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, names.c_str());
    EXPECT_NE(nullptr, extension);
    X509_add_ext(certificate.get(), extension, -1);
    X509_EXTENSION_free(extension);
    EXPECT_GT(X509_sign(certificate.get(), issuerKey != nullptr ? issuerKey : key, EVP_sha256()), 0);
    return certificate;
}

// An identity store folder: "certificate.pem" with the certificate and then
// the chain, and "key.pem" unless key is null.
inline void WriteIdentityStore(const std::filesystem::path& folder, const X509* certificate,
    const std::vector<const X509*>& chain, EVP_PKEY* key)
{
    std::vector<std::uint8_t> pem = ToPem(certificate);
    for (const X509* issuer : chain)
    {
        const std::vector<std::uint8_t> more = ToPem(issuer);
        pem.insert(pem.end(), more.begin(), more.end());
    }
    WriteBytes(folder / "certificate.pem", pem);
    if (key != nullptr)
    {
        WriteBytes(folder / "key.pem", PrivateKeyPem(key));
    }
}

// A trust store folder: the trusted certificates as "trusted/<identifier>.der",
// the revocation lists as "trusted/crl/<identifier>.crl", and the empty
// issuer and rejected folders.
inline void WriteTrustStore(const std::filesystem::path& folder, const std::vector<const X509*>& trusted,
    const std::vector<const X509_CRL*>& crls)
{
    std::filesystem::create_directories(folder / "trusted" / "crl");
    std::filesystem::create_directories(folder / "issuers" / "crl");
    std::filesystem::create_directories(folder / "rejected");
    for (const X509* certificate : trusted)
    {
        const std::vector<std::uint8_t> der = ToDer(certificate);
        WriteBytes(folder / "trusted" / (Sha256Hex(der) + ".der"), der);
    }
    for (const X509_CRL* crl : crls)
    {
        const std::vector<std::uint8_t> der = ToDer(crl);
        WriteBytes(folder / "trusted" / "crl" / (Sha256Hex(der) + ".crl"), der);
    }
}

// ---- Identity stores, TPM engine keys and trusted texts ----

// The PEM encodings of the certificates (and revocation lists) back to back,
// as a trusted-certificates text or a "certificate.pem" with its chain.
inline std::vector<std::uint8_t> PemBundle(
    const std::vector<const X509*>& certificates, const std::vector<const X509_CRL*>& crls = {})
{
    std::vector<std::uint8_t> bundle;
    for (const X509* certificate : certificates)
    {
        const std::vector<std::uint8_t> pem = ToPem(certificate);
        bundle.insert(bundle.end(), pem.begin(), pem.end());
    }
    for (const X509_CRL* crl : crls)
    {
        const std::vector<std::uint8_t> pem = ToPem(crl);
        bundle.insert(bundle.end(), pem.begin(), pem.end());
    }
    return bundle;
}

// A PEM private key encrypted with the pass phrase (AES-256-CBC), the form of
// a key file of the test TPM engine.
inline std::vector<std::uint8_t> EncryptedPrivateKeyPem(EVP_PKEY* key, const std::string& passPhrase)
{
    BIO* bio = BIO_new(BIO_s_mem());
    EXPECT_EQ(1, PEM_write_bio_PKCS8PrivateKey(bio, key, EVP_aes_256_cbc(), passPhrase.data(),
                     static_cast<int>(passPhrase.size()), nullptr, nullptr));
    return TakeBio(bio);
}

// The permission bits of a file; -1 when it cannot be read.
inline int FileMode(const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    return error ? -1 : static_cast<int>(status.permissions() & std::filesystem::perms::mask);
}

} // namespace Kiv::System::Commons::Security::Tests
