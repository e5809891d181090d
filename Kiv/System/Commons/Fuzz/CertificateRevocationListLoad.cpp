// Fuzz target of loading revocation lists from memory (what a store takes
// from outside through AddElement). The first input byte chooses what the
// rest becomes:
//   0: the bytes themselves, in PEM or DER;
//   1: a valid DER list made at start-up with the bytes XORed into it from
//      an offset (the next two bytes), so that the parser goes deep;
//   2: the valid DER list cut to a length (the next two bytes);
//   3: the bytes base64-encoded inside a PEM frame of a revocation list.
// Loading fails only with ParseException and then holds nothing; a loaded
// list answers every question and is named by a 64-digit identifier.
#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/ParseException.hpp"
#include "Kiv/System/Commons/Security/CertificateRevocationList.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslBio.hpp"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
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

using Kiv::System::Commons::ParseException;
using Kiv::System::Commons::Security::CertificateRevocationList;

void Require(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}

std::vector<std::uint8_t> TakeBio(BIO* bio)
{
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    std::vector<std::uint8_t> bytes(data, data + (length > 0 ? length : 0));
    BIO_free(bio);
    return bytes;
}

// A list with two revoked serial numbers, a number and a next update, signed
// by a throw-away key: made here so that no list is kept in the source tree.
std::vector<std::uint8_t> MakeValidCrl()
{
    // The host's OpenSSL configuration plays no part.
    ::setenv("OPENSSL_CONF", "/dev/null", 1);
    EVP_PKEY* key = EVP_EC_gen("P-256");
    Require(key != nullptr);
    X509_CRL* crl = X509_CRL_new();
    X509_CRL_set_version(crl, 1);
    X509_NAME* issuer = X509_NAME_new();
    X509_NAME_add_entry_by_txt(
        issuer, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Fuzz CA"), -1, -1, 0);
    X509_CRL_set_issuer_name(crl, issuer);
    X509_NAME_free(issuer);
    ASN1_TIME* time = X509_gmtime_adj(nullptr, 0);
    X509_CRL_set1_lastUpdate(crl, time);
    X509_gmtime_adj(time, 86400);
    X509_CRL_set1_nextUpdate(crl, time);
    for (long serial : {4711L, 4712L})
    {
        X509_REVOKED* entry = X509_REVOKED_new();
        ASN1_INTEGER* number = ASN1_INTEGER_new();
        ASN1_INTEGER_set(number, serial);
        X509_REVOKED_set_serialNumber(entry, number);
        X509_REVOKED_set_revocationDate(entry, time);
        ASN1_INTEGER_free(number);
        X509_CRL_add0_revoked(crl, entry);
    }
    ASN1_TIME_free(time);
    ASN1_INTEGER* crlNumber = ASN1_INTEGER_new();
    ASN1_INTEGER_set(crlNumber, 42);
    X509_CRL_add1_ext_i2d(crl, NID_crl_number, crlNumber, 0, 0);
    ASN1_INTEGER_free(crlNumber);
    X509_CRL_sort(crl);
    Require(X509_CRL_sign(crl, key, EVP_sha256()) > 0);
    BIO* bio = BIO_new(BIO_s_mem());
    Require(i2d_X509_CRL_bio(bio, crl) == 1);
    X509_CRL_free(crl);
    EVP_PKEY_free(key);
    return TakeBio(bio);
}

std::vector<std::uint8_t> PemFrame(const std::uint8_t* data, std::size_t size)
{
    std::string text = "-----BEGIN X509 CRL-----\n";
    std::vector<unsigned char> encoded(4 * ((size + 2) / 3) + 1);
    const int length = EVP_EncodeBlock(encoded.data(), data, static_cast<int>(size));
    for (int i = 0; i < length; i += 64)
    {
        text.append(
            reinterpret_cast<const char*>(encoded.data()) + i, static_cast<std::size_t>(std::min(64, length - i)));
        text.push_back('\n');
    }
    text += "-----END X509 CRL-----\n";
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::size_t Offset(const std::uint8_t* data, std::size_t size)
{
    return size >= 2 ? (static_cast<std::size_t>(data[0]) << 8U) | data[1] : 0;
}

void Check(const std::vector<std::uint8_t>& bytes)
{
    CertificateRevocationList crl;
    try
    {
        crl.LoadFromMemory(bytes);
    }
    catch (const ParseException&)
    {
        Require(crl.GetX509Crl() == nullptr && crl.GetIdentifier().empty());
        return;
    }
    Require(crl.GetX509Crl() != nullptr);
    Require(crl.GetIdentifier().size() == 64);
    Require(crl.GetFilePath().empty());
    (void)crl.GetIssuerName();
    (void)crl.GetIssuerNameCommonName();
    (void)crl.GetCrlNumberHex();
    (void)crl.GetThisUpdate();
    (void)crl.GetNextUpdate();
    const auto info = crl.GetItemInfo();
    Require(info.identifier == crl.GetIdentifier());
    // A copy is the same list.
    const CertificateRevocationList copy(crl);
    Require(copy.GetIdentifier() == crl.GetIdentifier());

    // The same bytes through a BIO (PEM first there, so a different list
    // may win when the bytes hold two).
    Kiv::System::Commons::Security::Internal::OpenSslBio bio(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    CertificateRevocationList fromBio;
    if (fromBio.TryLoadFromBio(bio))
    {
        Require(fromBio.GetIdentifier().size() == 64);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::vector<std::uint8_t> valid = MakeValidCrl();
    if (size == 0)
    {
        Check({});
        return 0;
    }
    const std::uint8_t mode = data[0] % 4;
    const std::uint8_t* rest = data + 1;
    const std::size_t restSize = size - 1;
    switch (mode)
    {
    case 0:
        Check(std::vector<std::uint8_t>(rest, rest + restSize));
        break;
    case 1:
    {
        std::vector<std::uint8_t> bytes = valid;
        const std::size_t from = Offset(rest, restSize) % bytes.size();
        for (std::size_t i = 2; i < restSize && from + i - 2 < bytes.size(); ++i)
        {
            bytes[from + i - 2] ^= rest[i];
        }
        Check(bytes);
        break;
    }
    case 2:
    {
        const std::size_t length = Offset(rest, restSize) % (valid.size() + 1);
        Check(std::vector<std::uint8_t>(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(length)));
        break;
    }
    default:
        Check(PemFrame(rest, restSize));
        break;
    }
    return 0;
}
