#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/DateTime.hpp"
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

// An X.509 certificate revocation list, named by the SHA-256 digest of its
// DER encoding (64 lower-case hexadecimal digits). Each object owns its own
// X509_CRL; copies duplicate it. After a load in which neither PEM nor DER
// could be read it holds none and its identifier is empty; the reading
// operations then give empty texts and empty times.
//
// No locks: one object is used by one thread at a time.
class CertificateRevocationList
{
public:
    // A new, empty list with an empty identifier.
    CertificateRevocationList();
    explicit CertificateRevocationList(const String& path);
    // A copy whose duplication fails holds no list and has an empty identifier.
    CertificateRevocationList(const CertificateRevocationList& other);
    CertificateRevocationList& operator=(const CertificateRevocationList& other);
    ~CertificateRevocationList();

    const String& GetIdentifier() const noexcept
    {
        return this->identifier;
    }

    // The file from which the list was last loaded; empty otherwise.
    const String& GetFilePath() const noexcept
    {
        return this->filePath;
    }

    // Ownership stays with this object; null when it holds none.
    X509_CRL* GetX509Crl() const noexcept
    {
        return this->crl;
    }

    String GetIssuerName() const;
    String GetIssuerNameCommonName() const;
    // Empty when the list has no number.
    String GetCrlNumberHex() const;
    // Set the given time to a duplicate of the issue or next-update time; a
    // list without a next-update time gives no time.
    void GetThisUpdateAsn1(Asn1Time& time) const;
    void GetNextUpdateAsn1(Asn1Time& time) const;
    // UTC; the empty DateTime when there is none or it cannot be converted.
    DateTime GetThisUpdate() const;
    DateTime GetNextUpdate() const;
    ItemInfo GetItemInfo() const;

    // NotExistException, IoException or ParseException on failure.
    void LoadFromFile(const String& path);
    // ParseException when the bytes are neither PEM nor DER.
    void LoadFromMemory(const std::vector<std::uint8_t>& bytes);
    // PEM at the BIO's position, then DER from its start.
    bool TryLoadFromBio(Internal::OpenSslBio& bio);

    // The files are replaced atomically; IoException on failure.
    void SaveToFilePem(const String& path) const;
    void SaveToFileDer(const String& path) const;

private:
    void ComputeIdentifier();
    std::vector<std::uint8_t> GetDerData() const;
    std::vector<std::uint8_t> GetPemData() const;

    String filePath;
    X509_CRL* crl = nullptr;
    String identifier;
};

} // namespace Kiv::System::Commons::Security
