#include "Kiv/System/Commons/Security/CertificateRevocationList.hpp"

#include "Kiv/System/Commons/Security/Internal/PemPassPhrase.hpp"
#include "Kiv/System/Commons/Io/File.hpp"
#include "Kiv/System/Commons/Io/IoException.hpp"
#include "Kiv/System/Commons/Io/NotExistException.hpp"
#include "Kiv/System/Commons/ParseException.hpp"
#include "Kiv/System/Commons/Security/Certificate.hpp"
#include "Kiv/System/Commons/Security/Internal/CertificateFileWriter.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslBio.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslError.hpp"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <climits>
#include <utility>

namespace Kiv::System::Commons::Security
{

using Internal::OpenSslBio;
using Internal::OpenSslError;

CertificateRevocationList::CertificateRevocationList() : crl(X509_CRL_new())
{
}

CertificateRevocationList::CertificateRevocationList(const String& path) : filePath(path)
{
    this->LoadFromFile(path);
}

CertificateRevocationList::CertificateRevocationList(const CertificateRevocationList& other)
    : filePath(other.filePath), crl(other.crl != nullptr ? X509_CRL_dup(other.crl) : nullptr)
{
    if (this->crl != nullptr || other.crl == nullptr)
    {
        this->identifier = other.identifier;
    }
    else
    {
        OpenSslError::ClearErrorStack();
    }
}

CertificateRevocationList& CertificateRevocationList::operator=(const CertificateRevocationList& other)
{
    if (this == &other)
    {
        return *this;
    }
    X509_CRL* duplicate = other.crl != nullptr ? X509_CRL_dup(other.crl) : nullptr;
    X509_CRL_free(this->crl);
    this->crl = duplicate;
    this->filePath = other.filePath;
    if (duplicate != nullptr || other.crl == nullptr)
    {
        this->identifier = other.identifier;
    }
    else
    {
        // An identifier must never name a list that is not held.
        OpenSslError::ClearErrorStack();
        this->identifier.clear();
    }
    return *this;
}

CertificateRevocationList::~CertificateRevocationList()
{
    X509_CRL_free(this->crl);
}

void CertificateRevocationList::ComputeIdentifier()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (this->crl == nullptr || X509_CRL_digest(this->crl, EVP_sha256(), digest, &length) != 1)
    {
        OpenSslError::ClearErrorStack();
        this->identifier.clear();
        return;
    }
    static constexpr char digits[] = "0123456789abcdef";
    String text;
    text.reserve(length * 2U);
    for (unsigned int i = 0; i < length; ++i)
    {
        text.push_back(digits[digest[i] >> 4U]);
        text.push_back(digits[digest[i] & 0x0FU]);
    }
    this->identifier = std::move(text);
}

String CertificateRevocationList::GetIssuerName() const
{
    return this->crl != nullptr ? Certificate::Rfc2253Format(X509_CRL_get_issuer(this->crl)) : String();
}

String CertificateRevocationList::GetIssuerNameCommonName() const
{
    return this->crl != nullptr ? Certificate::GetAttributeValueByNid(X509_CRL_get_issuer(this->crl), NID_commonName)
                                : String();
}

String CertificateRevocationList::GetCrlNumberHex() const
{
    if (this->crl == nullptr)
    {
        return String();
    }
    auto* number = static_cast<ASN1_INTEGER*>(X509_CRL_get_ext_d2i(this->crl, NID_crl_number, nullptr, nullptr));
    if (number == nullptr)
    {
        OpenSslError::ClearErrorStack();
        return String();
    }
    String text = Certificate::HexString(number);
    ASN1_INTEGER_free(number);
    return text;
}

void CertificateRevocationList::GetThisUpdateAsn1(Asn1Time& time) const
{
    time = this->crl != nullptr ? X509_CRL_get0_lastUpdate(this->crl) : nullptr;
}

void CertificateRevocationList::GetNextUpdateAsn1(Asn1Time& time) const
{
    time = this->crl != nullptr ? X509_CRL_get0_nextUpdate(this->crl) : nullptr;
}

DateTime CertificateRevocationList::GetThisUpdate() const
{
    return Asn1Time::Asn1TimeToDateTime(this->crl != nullptr ? X509_CRL_get0_lastUpdate(this->crl) : nullptr);
}

DateTime CertificateRevocationList::GetNextUpdate() const
{
    return Asn1Time::Asn1TimeToDateTime(this->crl != nullptr ? X509_CRL_get0_nextUpdate(this->crl) : nullptr);
}

ItemInfo CertificateRevocationList::GetItemInfo() const
{
    ItemInfo info;
    info.itemType = ItemInfo::RevocationListItem;
    info.identifier = this->identifier;
    info.crlNumber = this->GetCrlNumberHex();
    info.crlIssuer = this->GetIssuerName();
    info.crlIssuerCommonName = this->GetIssuerNameCommonName();
    if (this->crl != nullptr)
    {
        info.thisUpdate = Asn1Time::Asn1TimeToIso8601String(X509_CRL_get0_lastUpdate(this->crl));
        info.nextUpdate = Asn1Time::Asn1TimeToIso8601String(X509_CRL_get0_nextUpdate(this->crl));
    }
    return info;
}

void CertificateRevocationList::LoadFromFile(const String& path)
{
    this->filePath.clear();
    if (!Io::File::Exists(path))
    {
        throw Io::NotExistException("Error CRL file: {0} does not exist", path);
    }
    OpenSslBio bio(BIO_s_file());
    if (BIO_read_filename(bio.Get(), path.c_str()) <= 0)
    {
        OpenSslError::ClearErrorStack();
        throw Io::IoException("Can not open CRL file {0}", path);
    }
    if (!this->TryLoadFromBio(bio))
    {
        throw ParseException("Can not load CRL file {0} (not in PEM or DER format?)", path);
    }
    this->filePath = path;
}

void CertificateRevocationList::LoadFromMemory(const std::vector<std::uint8_t>& bytes)
{
    this->filePath.clear();
    OpenSslBio bio(BIO_s_mem());
    // BIO_write counts in int; larger input cannot be a revocation list here.
    const bool written = bytes.size() <= static_cast<std::size_t>(INT_MAX) &&
                         (bytes.empty() || BIO_write(bio.Get(), bytes.data(), static_cast<int>(bytes.size())) ==
                                               static_cast<int>(bytes.size()));
    if (!written)
    {
        OpenSslError::ClearErrorStack();
        X509_CRL_free(this->crl);
        this->crl = nullptr;
        this->identifier.clear();
        throw ParseException("Can not load crl from memory (not in PEM or DER format?)");
    }
    bio.Seek(0);
    if (!this->TryLoadFromBio(bio))
    {
        throw ParseException("Can not load crl from memory (not in PEM or DER format?)");
    }
}

bool CertificateRevocationList::TryLoadFromBio(OpenSslBio& bio)
{
    X509_CRL_free(this->crl);
    this->crl = PEM_read_bio_X509_CRL(bio.Get(), nullptr, &Internal::RefusePemPassPhrase, nullptr);
    if (this->crl == nullptr)
    {
        if (OpenSslError::ErrorOnStack())
        {
            OpenSslError::ClearErrorStack();
        }
        bio.Seek(0);
        this->crl = d2i_X509_CRL_bio(bio.Get(), nullptr);
        if (this->crl == nullptr)
        {
            OpenSslError::ClearErrorStack();
            this->identifier.clear();
            return false;
        }
    }
    this->ComputeIdentifier();
    return true;
}

std::vector<std::uint8_t> CertificateRevocationList::GetDerData() const
{
    if (this->crl == nullptr)
    {
        return {};
    }
    const int length = i2d_X509_CRL(this->crl, nullptr);
    if (length <= 0)
    {
        OpenSslError::ClearErrorStack();
        return {};
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    unsigned char* cursor = bytes.data();
    if (i2d_X509_CRL(this->crl, &cursor) != length)
    {
        OpenSslError::ClearErrorStack();
        return {};
    }
    return bytes;
}

std::vector<std::uint8_t> CertificateRevocationList::GetPemData() const
{
    if (this->crl == nullptr)
    {
        return {};
    }
    OpenSslBio bio(BIO_s_mem());
    if (PEM_write_bio_X509_CRL(bio.Get(), this->crl) != 1)
    {
        OpenSslError::ClearErrorStack();
        return {};
    }
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.Get(), &data);
    if (length <= 0 || data == nullptr)
    {
        return {};
    }
    return std::vector<std::uint8_t>(data, data + length);
}

void CertificateRevocationList::SaveToFilePem(const String& path) const
{
    Internal::CertificateFileWriter::Write(
        path, this->GetPemData(), "Can not open file {0} to write Pem CRL", "Writing Certificate PEM file {0} failed");
}

void CertificateRevocationList::SaveToFileDer(const String& path) const
{
    Internal::CertificateFileWriter::Write(
        path, this->GetDerData(), "Can not open file {0} to write der CRL", "Writing CRL DER file {0} failed");
}

} // namespace Kiv::System::Commons::Security
