#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/DateTime.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Security/Asn1Time.hpp"
#include "Kiv/System/Commons/Security/ItemInfo.hpp"

#include <openssl/types.h>

#include <cstdint>
#include <vector>

namespace Kiv::System::Commons::Security
{

namespace Internal
{
class OpenSslBio;
}

// An X.509 certificate, named by the SHA-256 digest of its DER encoding (64
// lower-case hexadecimal digits). A value: each object owns its own X509,
// copies duplicate it, moves hand it over. It holds none after being moved
// from or after a load in which neither PEM nor DER could be read; the
// reading operations then give empty texts, empty times and empty data.
//
// No locks: one object is used by one thread at a time.
class Certificate : private Diagnostics::Logging::Loggable<Certificate>
{
public:
    // A new, empty certificate structure; its identifier is empty.
    Certificate();
    // Holds a duplicate; the caller keeps its own. InvalidOperationException
    // "Cannot duplicate X509 structure: {0}" when it cannot be duplicated
    // (also for null).
    explicit Certificate(x509_st* certificate);
    explicit Certificate(const std::vector<std::uint8_t>& bytes);
    explicit Certificate(const String& path);
    Certificate(const Certificate& other);
    Certificate(Certificate&& other) noexcept;
    // The object is unchanged when the other's certificate cannot be duplicated.
    virtual Certificate& operator=(const Certificate& other);
    Certificate& operator=(Certificate&& other) noexcept;
    virtual ~Certificate();

    const String& GetIdentifier() const noexcept
    {
        return this->identifier;
    }

    // The file from which the certificate was last loaded; empty otherwise.
    const String& GetFilePath() const noexcept
    {
        return this->filePath;
    }

    // Ownership stays with this object; null when it holds none.
    X509* GetX509() const noexcept
    {
        return this->x509;
    }

    String GetSerialNumberHex() const;
    String GetSubject() const;
    String GetIssuer() const;
    String GetSubjectCommonName() const;
    String GetSubjectSerialNumber() const;
    String GetIssuerCommonName() const;
    // Set the given time to a duplicate of the start or end of validity
    // (Asn1Time cannot be returned by value: it is neither copied nor moved).
    void GetValidityNotBeforeAsn1(Asn1Time& time) const;
    void GetValidityNotAfterAsn1(Asn1Time& time) const;
    // UTC; the empty DateTime when the time cannot be converted.
    DateTime GetValidityNotBefore() const;
    DateTime GetValidityNotAfter() const;
    // Empty when encoding fails.
    std::vector<std::uint8_t> GetDerData() const;
    std::vector<std::uint8_t> GetPemData() const;
    ItemInfo GetItemInfo() const;

    // Only the first certificate of the file is taken. NotExistException,
    // IoException or ParseException on failure.
    void LoadFromFile(const String& path);
    // PEM first, then DER, from the offset; on success the offset is moved
    // behind the certificate, so a file of several certificates can be read
    // one after the other. Unreadable content gives false, never an exception.
    bool TryLoadFromBio(Internal::OpenSslBio& bio, std::int32_t& offset);
    // DER first, then PEM. An offset outside the bytes raises
    // ArgumentOutOfRangeException "offset"; one at the end gives false.
    bool TryLoadFromMemory(const std::vector<std::uint8_t>& bytes, std::int32_t& offset);
    // The offset behind the certificate; ParseException when unreadable.
    std::int32_t LoadFromMemory(const std::vector<std::uint8_t>& bytes, std::int32_t offset);

    // The files are replaced atomically; IoException on failure.
    void SaveToFilePem(const String& path) const;
    void AppendToFilePem(const String& path) const;
    void SaveToFileDer(const String& path) const;

    // Lower-case hexadecimal ("0" for zero, "-" for negatives); empty for null.
    static String HexString(const ASN1_INTEGER* number);
    // RFC 2253 text, most specific attribute first.
    static String Rfc2253Format(const X509_NAME* name);
    // The raw bytes of the first entry with the NID; empty when there is none.
    static String GetAttributeValueByNid(const X509_NAME* name, int nid);

private:
    void ComputeIdentifier();
    void Free() noexcept;

    String identifier;
    X509* x509 = nullptr;
    String filePath;
};

} // namespace Kiv::System::Commons::Security
