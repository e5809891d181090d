#include "Kiv/System/Commons/Security/Certificate.hpp"

#include "Kiv/System/Commons/Security/Internal/PemPassPhrase.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Io/File.hpp"
#include "Kiv/System/Commons/Io/IoException.hpp"
#include "Kiv/System/Commons/Io/NotExistException.hpp"
#include "Kiv/System/Commons/ParseException.hpp"
#include "Kiv/System/Commons/Security/Internal/CertificateFileWriter.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslBio.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslError.hpp"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <utility>

namespace Kiv::System::Commons::Security
{

using Internal::OpenSslBio;
using Internal::OpenSslError;

namespace
{

constexpr int CommonNameNid = NID_commonName;
constexpr int SerialNumberNid = NID_serialNumber;

String ToLowerHex(const unsigned char* bytes, unsigned int length)
{
    static constexpr char digits[] = "0123456789abcdef";
    String text;
    text.reserve(length * 2U);
    for (unsigned int i = 0; i < length; ++i)
    {
        text.push_back(digits[bytes[i] >> 4U]);
        text.push_back(digits[bytes[i] & 0x0FU]);
    }
    return text;
}

// Everything written into a memory BIO so far.
std::vector<std::uint8_t> TakeMemoryBio(const OpenSslBio& bio)
{
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.Get(), &data);
    if (length <= 0 || data == nullptr)
    {
        return {};
    }
    return std::vector<std::uint8_t>(data, data + length);
}

} // namespace

Certificate::Certificate() : x509(X509_new())
{
    this->ComputeIdentifier();
}

Certificate::Certificate(x509_st* certificate)
{
    this->x509 = certificate != nullptr ? X509_dup(certificate) : nullptr;
    if (this->x509 == nullptr)
    {
        throw InvalidOperationException("Cannot duplicate X509 structure: {0}", OpenSslError::GetErrorMessage());
    }
    this->ComputeIdentifier();
}

Certificate::Certificate(const std::vector<std::uint8_t>& bytes)
{
    this->LoadFromMemory(bytes, 0);
}

Certificate::Certificate(const String& path) : filePath(path)
{
    this->LoadFromFile(path);
}

Certificate::Certificate(const Certificate& other) : Loggable<Certificate>(other)
{
    *this = other;
}

Certificate::Certificate(Certificate&& other) noexcept
    : Loggable<Certificate>(other),
      identifier(std::move(other.identifier)),
      x509(std::exchange(other.x509, nullptr)),
      filePath(std::move(other.filePath))
{
    other.identifier.clear();
    other.filePath.clear();
}

Certificate& Certificate::operator=(const Certificate& other)
{
    if (this == &other)
    {
        return *this;
    }
    X509* duplicate = nullptr;
    if (other.x509 != nullptr)
    {
        duplicate = X509_dup(other.x509);
        if (duplicate == nullptr)
        {
            throw InvalidOperationException("Cannot duplicate X509 structure: {0}", OpenSslError::GetErrorMessage());
        }
    }
    this->Free();
    this->x509 = duplicate;
    this->identifier = other.identifier;
    this->filePath = other.filePath;
    return *this;
}

Certificate& Certificate::operator=(Certificate&& other) noexcept
{
    if (this == &other)
    {
        return *this;
    }
    this->Free();
    this->x509 = std::exchange(other.x509, nullptr);
    this->identifier = std::move(other.identifier);
    this->filePath = std::move(other.filePath);
    other.identifier.clear();
    other.filePath.clear();
    return *this;
}

Certificate::~Certificate()
{
    this->Free();
}

void Certificate::Free() noexcept
{
    X509_free(this->x509);
    this->x509 = nullptr;
}

void Certificate::ComputeIdentifier()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (this->x509 == nullptr || X509_digest(this->x509, EVP_sha256(), digest, &length) != 1)
    {
        OpenSslError::ClearErrorStack();
        this->identifier.clear();
        return;
    }
    this->identifier = ToLowerHex(digest, length);
}

String Certificate::GetSerialNumberHex() const
{
    return this->x509 != nullptr ? HexString(X509_get0_serialNumber(this->x509)) : String();
}

String Certificate::GetSubject() const
{
    return this->x509 != nullptr ? Rfc2253Format(X509_get_subject_name(this->x509)) : String();
}

String Certificate::GetIssuer() const
{
    return this->x509 != nullptr ? Rfc2253Format(X509_get_issuer_name(this->x509)) : String();
}

String Certificate::GetSubjectCommonName() const
{
    return this->x509 != nullptr ? GetAttributeValueByNid(X509_get_subject_name(this->x509), CommonNameNid)
                                 : String();
}

String Certificate::GetSubjectSerialNumber() const
{
    return this->x509 != nullptr ? GetAttributeValueByNid(X509_get_subject_name(this->x509), SerialNumberNid)
                                 : String();
}

String Certificate::GetIssuerCommonName() const
{
    return this->x509 != nullptr ? GetAttributeValueByNid(X509_get_issuer_name(this->x509), CommonNameNid)
                                 : String();
}

void Certificate::GetValidityNotBeforeAsn1(Asn1Time& time) const
{
    time = this->x509 != nullptr ? X509_get0_notBefore(this->x509) : nullptr;
}

void Certificate::GetValidityNotAfterAsn1(Asn1Time& time) const
{
    time = this->x509 != nullptr ? X509_get0_notAfter(this->x509) : nullptr;
}

DateTime Certificate::GetValidityNotBefore() const
{
    return this->x509 != nullptr ? Asn1Time::Asn1TimeToDateTime(X509_get0_notBefore(this->x509)) : DateTime();
}

DateTime Certificate::GetValidityNotAfter() const
{
    return this->x509 != nullptr ? Asn1Time::Asn1TimeToDateTime(X509_get0_notAfter(this->x509)) : DateTime();
}

std::vector<std::uint8_t> Certificate::GetDerData() const
{
    if (this->x509 == nullptr)
    {
        return {};
    }
    const int length = i2d_X509(this->x509, nullptr);
    if (length <= 0)
    {
        OpenSslError::ClearErrorStack();
        return {};
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    unsigned char* cursor = bytes.data();
    if (i2d_X509(this->x509, &cursor) != length)
    {
        OpenSslError::ClearErrorStack();
        return {};
    }
    return bytes;
}

std::vector<std::uint8_t> Certificate::GetPemData() const
{
    if (this->x509 == nullptr)
    {
        return {};
    }
    OpenSslBio bio(BIO_s_mem());
    if (PEM_write_bio_X509(bio.Get(), this->x509) != 1)
    {
        OpenSslError::ClearErrorStack();
        return {};
    }
    return TakeMemoryBio(bio);
}

ItemInfo Certificate::GetItemInfo() const
{
    ItemInfo info;
    info.itemType = ItemInfo::CertificateItem;
    info.identifier = this->identifier;
    info.serialNumber = this->GetSerialNumberHex();
    if (this->x509 != nullptr)
    {
        info.notBefore = Asn1Time::Asn1TimeToIso8601String(X509_get0_notBefore(this->x509));
        info.notAfter = Asn1Time::Asn1TimeToIso8601String(X509_get0_notAfter(this->x509));
    }
    info.subject = this->GetSubject();
    info.subjectCommonName = this->GetSubjectCommonName();
    info.issuer = this->GetIssuer();
    info.issuerCommonName = this->GetIssuerCommonName();
    return info;
}

void Certificate::LoadFromFile(const String& path)
{
    this->filePath.clear();
    if (!Io::File::Exists(path))
    {
        throw Io::NotExistException("Error Certificate file: {0} does not exist", path);
    }
    OpenSslBio bio(BIO_s_file());
    if (BIO_read_filename(bio.Get(), path.c_str()) <= 0)
    {
        throw Io::IoException(
            "Can not open certificate file {0}, error: {1}", path, OpenSslError::GetErrorMessage());
    }
    std::int32_t offset = 0;
    if (!this->TryLoadFromBio(bio, offset))
    {
        throw ParseException("Can not load certificate file {0} (not in PEM or DER format?)", path);
    }
    this->filePath = path;
}

bool Certificate::TryLoadFromBio(OpenSslBio& bio, std::int32_t& offset)
{
    bio.Seek(offset);
    this->Free();
    this->x509 = PEM_read_bio_X509(bio.Get(), nullptr, &Internal::RefusePemPassPhrase, nullptr);
    if (this->x509 == nullptr)
    {
        OpenSslError::ClearErrorStack();
        bio.Seek(offset);
        this->x509 = d2i_X509_bio(bio.Get(), nullptr);
        if (this->x509 == nullptr)
        {
            OpenSslError::ClearErrorStack();
            this->identifier.clear();
            return false;
        }
    }
    this->ComputeIdentifier();
    offset = static_cast<std::int32_t>(bio.Tell());
    return true;
}

bool Certificate::TryLoadFromMemory(const std::vector<std::uint8_t>& bytes, std::int32_t& offset)
{
    this->filePath.clear();
    if (offset < 0 || static_cast<std::size_t>(offset) > bytes.size())
    {
        throw ArgumentOutOfRangeException("offset");
    }
    if (static_cast<std::size_t>(offset) == bytes.size())
    {
        return false;
    }
    const std::size_t given = bytes.size() - static_cast<std::size_t>(offset);
    // The memory BIO counts in 32 bits; larger input is refused by its holder.
    OpenSslBio bio(bytes.data() + offset, static_cast<std::uint32_t>(std::min<std::size_t>(given, UINT32_MAX)));
    this->Free();
    this->x509 = d2i_X509_bio(bio.Get(), nullptr);
    if (this->x509 == nullptr)
    {
        OpenSslError::ClearErrorStack();
        bio.Reset();
        this->x509 = PEM_read_bio_X509(bio.Get(), nullptr, &Internal::RefusePemPassPhrase, nullptr);
        if (this->x509 == nullptr)
        {
            OpenSslError::ClearErrorStack();
            this->identifier.clear();
            return false;
        }
    }
    this->ComputeIdentifier();
    const std::size_t pending = BIO_ctrl_pending(bio.Get());
    offset += static_cast<std::int32_t>(given - pending);
    return true;
}

std::int32_t Certificate::LoadFromMemory(const std::vector<std::uint8_t>& bytes, std::int32_t offset)
{
    if (!this->TryLoadFromMemory(bytes, offset))
    {
        throw ParseException("Can not load certificate from memory (not in PEM or DER format?)");
    }
    return offset;
}

void Certificate::SaveToFilePem(const String& path) const
{
    Internal::CertificateFileWriter::Write(path, this->GetPemData(), "Can not open file {0} to write Pem Certificate",
        "Writing Certificate PEM file {0} failed");
}

void Certificate::AppendToFilePem(const String& path) const
{
    std::vector<std::uint8_t> pem = this->GetPemData();
    if (pem.empty())
    {
        throw Io::IoException("Writing Certificate PEM file {0} failed", path);
    }
    std::vector<std::uint8_t> bytes;
    try
    {
        if (Io::File::Exists(path))
        {
            bytes = Io::File::ReadAll(path);
        }
    }
    catch (const Kiv::Exception&)
    {
        throw Io::IoException("Can not open file {0} to write Pem Certificate", path);
    }
    bytes.insert(bytes.end(), pem.begin(), pem.end());
    Internal::CertificateFileWriter::Write(path, bytes, "Can not open file {0} to write Pem Certificate",
        "Writing Certificate PEM file {0} failed");
}

void Certificate::SaveToFileDer(const String& path) const
{
    Internal::CertificateFileWriter::Write(path, this->GetDerData(), "Can not open file {0} to write der Certificate",
        "Writing Certificate DER file {0} failed");
}

String Certificate::HexString(const ASN1_INTEGER* number)
{
    if (number == nullptr)
    {
        return String();
    }
    BIGNUM* big = ASN1_INTEGER_to_BN(number, nullptr);
    if (big == nullptr)
    {
        OpenSslError::ClearErrorStack();
        return String();
    }
    char* hex = BN_bn2hex(big);
    BN_free(big);
    if (hex == nullptr)
    {
        OpenSslError::ClearErrorStack();
        return String();
    }
    String text(hex);
    OPENSSL_free(hex);
    for (char& c : text)
    {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

String Certificate::Rfc2253Format(const X509_NAME* name)
{
    if (name == nullptr)
    {
        return String();
    }
    OpenSslBio bio(BIO_s_mem());
    if (X509_NAME_print_ex(bio.Get(), name, 0, XN_FLAG_RFC2253) < 0)
    {
        OpenSslError::ClearErrorStack();
        return String();
    }
    const std::vector<std::uint8_t> text = TakeMemoryBio(bio);
    return String(text.begin(), text.end());
}

String Certificate::GetAttributeValueByNid(const X509_NAME* name, int nid)
{
    if (name == nullptr)
    {
        return String();
    }
    const int length = X509_NAME_get_text_by_NID(name, nid, nullptr, 0);
    if (length < 1)
    {
        OpenSslError::ClearErrorStack();
        return String();
    }
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1U);
    if (X509_NAME_get_text_by_NID(name, nid, buffer.data(), length + 1) < 1)
    {
        OpenSslError::ClearErrorStack();
        return String();
    }
    return String(buffer.data(), static_cast<std::size_t>(length));
}

} // namespace Kiv::System::Commons::Security
