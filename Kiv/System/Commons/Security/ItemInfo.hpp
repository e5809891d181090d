#pragma once

#include "Kiv/BasicString.hpp"

#include <cstdint>

namespace Kiv::System::Commons::Security
{

// One row of a store listing: a certificate (itemType 0, the certificate
// fields set) or a revocation list (itemType 1, the revocation-list fields
// set). Fields that do not belong to the row's kind stay empty. Times are
// ISO 8601 text ("YYYY-MM-DDTHH:mm:ss.SSSSSS") or empty when not convertible.
struct ItemInfo
{
    static constexpr std::int32_t CertificateItem = 0;
    static constexpr std::int32_t RevocationListItem = 1;

    std::int32_t itemType = CertificateItem;
    String identifier;
    String serialNumber;
    String notBefore;
    String notAfter;
    String subject;
    String subjectCommonName;
    String issuer;
    String issuerCommonName;
    String crlNumber;
    String crlIssuer;
    String crlIssuerCommonName;
    String thisUpdate;
    String nextUpdate;
};

} // namespace Kiv::System::Commons::Security
