// Fuzz target of loading certificates from memory, the way the stores and the
// identity checks take certificates from outside, including the walk over
// concatenated certificates by offset. The first input byte chooses what the
// rest becomes:
//   0: the bytes themselves, in PEM, DER or both one after the other;
//   1: a valid DER certificate made at start-up with the bytes XORed into it
//      from an offset (the next two bytes), so that the parser goes deep;
//   2: the valid DER certificate cut to a length (the next two bytes);
//   3: the bytes base64-encoded inside a PEM frame of a certificate;
//   4: a valid PEM certificate, a second valid certificate in DER, then the
//      bytes;
//   5: the bytes, then the valid PEM certificate.
// Walking from offset 0, every load either moves the offset forward within
// the bytes and holds a certificate that answers every question, or returns
// false with the offset unchanged, nothing held and OpenSSL's error queue
// empty. Nothing asks for a pass phrase.
#include "Kiv/AppDomain.hpp"
#include "Kiv/BasicString.hpp"
#include "Kiv/DateTime.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/ParseException.hpp"
#include "Kiv/System/Commons/Security/Asn1Time.hpp"
#include "Kiv/System/Commons/Security/Certificate.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslBio.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ui.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using Kiv::String;
using Kiv::System::Commons::ParseException;
using Kiv::System::Commons::Security::Asn1Time;
using Kiv::System::Commons::Security::Certificate;
using Kiv::System::Commons::Security::ItemInfo;
using Kiv::System::Commons::Security::Internal::OpenSslBio;
using Bytes = std::vector<std::uint8_t>;

void Require(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}

// A pass-phrase prompt would wait on the terminal of a device that has none.
int PromptIsAFault(UI*, UI_STRING*)
{
    std::abort();
}

void EnsureRuntime()
{
    static const bool ready = [] {
        // The host's OpenSSL configuration plays no part.
        ::setenv("OPENSSL_CONF", "/dev/null", 1);
        if (!Kiv::Singleton<Kiv::AppDomain>::IsCreated())
        {
            Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
        }
        using Kiv::System::Commons::Diagnostics::Logging::LogLevel;
        using Kiv::System::Commons::Diagnostics::Logging::LogManager;
        Kiv::System::Ve::Internal::ServiceFactory::CreateServiceFactory();
        LogManager::Create(LogLevel::Off, nullptr, false, nullptr);
        UI_METHOD* method = UI_create_method("no pass-phrase prompt");
        UI_method_set_reader(method, &PromptIsAFault);
        UI_set_default_method(method);
        return true;
    }();
    (void)ready;
}

Bytes TakeBio(BIO* bio)
{
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    Bytes bytes(data, data + (length > 0 ? length : 0));
    BIO_free(bio);
    return bytes;
}

std::string Sha256Hex(const Bytes& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    Require(EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) == 1);
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i)
    {
        text.push_back(digits[digest[i] >> 4U]);
        text.push_back(digits[digest[i] & 0x0FU]);
    }
    return text;
}

// Two certificates made here, so that no certificate is kept in the source
// tree: a self-signed authority and a leaf below it with a common name, a
// subject serial number, a long serial number and validity in both time types.
struct Material
{
    Bytes rootPem;
    Bytes rootDer;
    Bytes leafDer;
    std::string rootIdentifier;
    std::string leafIdentifier;
};

X509* MakeCertificate(EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey, const char* commonName, long serial,
    long notAfterDays)
{
    X509* certificate = X509_new();
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_time_adj_ex(X509_getm_notAfter(certificate), static_cast<int>(notAfterDays), 0, nullptr);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Kiv Fuzz"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(
        name, "serialNumber", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("SN-0815"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(
        name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509_set_issuer_name(certificate, issuer != nullptr ? X509_get_subject_name(issuer) : name);
    X509_set_pubkey(certificate, key);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer != nullptr ? issuer : certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(
        nullptr, &context, NID_basic_constraints, issuer != nullptr ? "CA:FALSE" : "critical,CA:TRUE");
    Require(extension != nullptr);
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
    Require(X509_sign(certificate, issuerKey != nullptr ? issuerKey : key, EVP_sha256()) > 0);
    return certificate;
}

Material MakeMaterial()
{
    EVP_PKEY* rootKey = EVP_EC_gen("P-256");
    EVP_PKEY* leafKey = EVP_EC_gen("P-256");
    Require(rootKey != nullptr && leafKey != nullptr);
    // Beyond 2049 the end of validity is a GeneralizedTime.
    X509* root = MakeCertificate(rootKey, nullptr, nullptr, "Kiv Fuzz Root", 0xA1, 40L * 365);
    X509* leaf = MakeCertificate(leafKey, root, rootKey, "127.0.0.1", 0x7FFFFFFFL, 365);
    Material material;
    BIO* bio = BIO_new(BIO_s_mem());
    Require(PEM_write_bio_X509(bio, root) == 1);
    material.rootPem = TakeBio(bio);
    bio = BIO_new(BIO_s_mem());
    Require(i2d_X509_bio(bio, root) == 1);
    material.rootDer = TakeBio(bio);
    bio = BIO_new(BIO_s_mem());
    Require(i2d_X509_bio(bio, leaf) == 1);
    material.leafDer = TakeBio(bio);
    material.rootIdentifier = Sha256Hex(material.rootDer);
    material.leafIdentifier = Sha256Hex(material.leafDer);
    X509_free(leaf);
    X509_free(root);
    EVP_PKEY_free(leafKey);
    EVP_PKEY_free(rootKey);
    return material;
}

Bytes PemFrame(const std::uint8_t* data, std::size_t size)
{
    std::string text = "-----BEGIN CERTIFICATE-----\n";
    std::vector<unsigned char> encoded(4 * ((size + 2) / 3) + 1);
    const int length = EVP_EncodeBlock(encoded.data(), data, static_cast<int>(size));
    for (int i = 0; i < length; i += 64)
    {
        text.append(
            reinterpret_cast<const char*>(encoded.data()) + i, static_cast<std::size_t>(std::min(64, length - i)));
        text.push_back('\n');
    }
    text += "-----END CERTIFICATE-----\n";
    return Bytes(text.begin(), text.end());
}

std::size_t Offset(const std::uint8_t* data, std::size_t size)
{
    return size >= 2 ? (static_cast<std::size_t>(data[0]) << 8U) | data[1] : 0;
}

bool IsLowerHex(const String& text, bool signAllowed)
{
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        const bool digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (signAllowed && i == 0 && c == '-');
        if (!digit)
        {
            return false;
        }
    }
    return true;
}

// Empty, or exactly "YYYY-MM-DDTHH:mm:ss.SSSSSS".
bool IsIso8601OrEmpty(const String& text)
{
    if (text.empty())
    {
        return true;
    }
    static constexpr char shape[] = "dddd-dd-ddTdd:dd:dd.dddddd";
    if (text.size() != sizeof(shape) - 1)
    {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const bool fits = shape[i] == 'd' ? (text[i] >= '0' && text[i] <= '9') : text[i] == shape[i];
        if (!fits)
        {
            return false;
        }
    }
    return true;
}

void CheckTime(const ASN1_TIME* raw, const String& listed)
{
    const String text = Asn1Time::Asn1TimeToIso8601String(raw);
    Require(text == listed);
    Require(IsIso8601OrEmpty(text));
    const Kiv::DateTime converted = Asn1Time::Asn1TimeToDateTime(raw);
    Require(converted.IsEmpty() || converted.ToIso8601String() == text);
}

// A certificate that loaded answers every question consistently.
void CheckLoaded(const Certificate& certificate)
{
    Require(certificate.GetX509() != nullptr);
    Require(certificate.GetFilePath().empty());
    const String& identifier = certificate.GetIdentifier();
    Require(identifier.size() == 64 && IsLowerHex(identifier, false));
    const Bytes der = certificate.GetDerData();
    Require(!der.empty());
    Require(Sha256Hex(der) == identifier.GetStdString());
    // What it writes reads back as the same certificate.
    Require(Certificate(der).GetIdentifier() == identifier);
    const Bytes pem = certificate.GetPemData();
    Require(!pem.empty());
    Require(Certificate(pem).GetIdentifier() == identifier);

    Require(IsLowerHex(certificate.GetSerialNumberHex(), true));
    (void)certificate.GetSubjectSerialNumber();
    const ItemInfo info = certificate.GetItemInfo();
    Require(info.itemType == 0);
    Require(info.identifier == identifier);
    Require(info.subject == certificate.GetSubject());
    Require(info.issuer == certificate.GetIssuer());
    Require(info.subjectCommonName == certificate.GetSubjectCommonName());
    Require(info.issuerCommonName == certificate.GetIssuerCommonName());
    Require(info.crlNumber.empty() && info.crlIssuer.empty() && info.thisUpdate.empty() && info.nextUpdate.empty());
    Asn1Time notBefore;
    certificate.GetValidityNotBeforeAsn1(notBefore);
    CheckTime(notBefore.Get(), info.notBefore);
    Asn1Time notAfter;
    certificate.GetValidityNotAfterAsn1(notAfter);
    CheckTime(notAfter.Get(), info.notAfter);
    Require(certificate.GetValidityNotBefore().IsEmpty() ||
            certificate.GetValidityNotBefore().ToIso8601String() == info.notBefore);
    Require(certificate.GetValidityNotAfter().IsEmpty() ||
            certificate.GetValidityNotAfter().ToIso8601String() == info.notAfter);

    const Certificate copy(certificate);
    Require(copy.GetIdentifier() == identifier && copy.GetX509() != certificate.GetX509());
}

// Walks the bytes from offset 0 the way a reader of concatenated certificates
// does; the identifiers in the order found.
std::vector<std::string> WalkMemory(const Bytes& bytes)
{
    std::vector<std::string> found;
    std::int32_t offset = 0;
    for (;;)
    {
        Certificate certificate;
        const std::int32_t before = offset;
        if (!certificate.TryLoadFromMemory(bytes, offset))
        {
            Require(offset == before);
            Require(ERR_peek_error() == 0);
            // At the end there is nothing to try, and the object is left alone.
            if (static_cast<std::size_t>(before) < bytes.size())
            {
                Require(certificate.GetX509() == nullptr && certificate.GetIdentifier().empty());
                bool refused = false;
                try
                {
                    certificate.LoadFromMemory(bytes, before);
                }
                catch (const ParseException&)
                {
                    refused = true;
                }
                Require(refused);
            }
            return found;
        }
        Require(offset > before && static_cast<std::size_t>(offset) <= bytes.size());
        CheckLoaded(certificate);
        found.push_back(certificate.GetIdentifier().GetStdString());
    }
}

// The same walk through a BIO (PEM first there, so a different certificate
// may win where the bytes hold two).
std::vector<std::string> WalkBio(const Bytes& bytes)
{
    std::vector<std::string> found;
    if (bytes.empty())
    {
        return found;
    }
    OpenSslBio bio(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    std::int32_t offset = 0;
    for (;;)
    {
        Certificate certificate;
        const std::int32_t before = offset;
        if (!certificate.TryLoadFromBio(bio, offset))
        {
            Require(offset == before);
            Require(certificate.GetX509() == nullptr && certificate.GetIdentifier().empty());
            Require(ERR_peek_error() == 0);
            return found;
        }
        Require(offset > before && static_cast<std::size_t>(offset) <= bytes.size());
        CheckLoaded(certificate);
        found.push_back(certificate.GetIdentifier().GetStdString());
    }
}

Bytes Concatenated(std::initializer_list<const Bytes*> parts)
{
    Bytes joined;
    for (const Bytes* part : parts)
    {
        joined.insert(joined.end(), part->begin(), part->end());
    }
    return joined;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    EnsureRuntime();
    static const Material material = MakeMaterial();
    if (size == 0)
    {
        Require(WalkMemory({}).empty());
        return 0;
    }
    const std::uint8_t mode = data[0] % 6;
    const Bytes rest(data + 1, data + size);
    switch (mode)
    {
    case 0:
        WalkMemory(rest);
        WalkBio(rest);
        break;
    case 1:
    {
        Bytes bytes = material.rootDer;
        const std::size_t from = Offset(rest.data(), rest.size()) % bytes.size();
        for (std::size_t i = 2; i < rest.size() && from + i - 2 < bytes.size(); ++i)
        {
            bytes[from + i - 2] ^= rest[i];
        }
        WalkMemory(bytes);
        WalkBio(bytes);
        break;
    }
    case 2:
    {
        const std::size_t length = Offset(rest.data(), rest.size()) % (material.rootDer.size() + 1);
        const Bytes cut(material.rootDer.begin(), material.rootDer.begin() + static_cast<std::ptrdiff_t>(length));
        const std::vector<std::string> found = WalkMemory(cut);
        Require(found.size() == (length == material.rootDer.size() ? 1U : 0U));
        break;
    }
    case 3:
    {
        const Bytes framed = PemFrame(rest.data(), rest.size());
        WalkMemory(framed);
        WalkBio(framed);
        break;
    }
    case 4:
    {
        const Bytes bytes = Concatenated({&material.rootPem, &material.leafDer, &rest});
        const std::vector<std::string> found = WalkMemory(bytes);
        Require(found.size() >= 2);
        Require(found[0] == material.rootIdentifier && found[1] == material.leafIdentifier);
        const std::vector<std::string> throughBio = WalkBio(bytes);
        Require(!throughBio.empty() && throughBio[0] == material.rootIdentifier);
        break;
    }
    default:
    {
        const Bytes bytes = Concatenated({&rest, &material.rootPem});
        WalkMemory(bytes);
        WalkBio(bytes);
        break;
    }
    }
    ERR_clear_error();
    return 0;
}
