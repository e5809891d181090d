#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/EnumDictionary.hpp"
#include "Kiv/System/Commons/Security/Certificate.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::System::Commons::Security
{

// Why a device identity is not valid (DeviceIdentityValidator).
enum class IdentityValidationError : std::uint16_t
{
    None = 0,
    // An exception stopped the validation; also the value of a new result.
    InternalError = 256,
    // The validator was given no readable trusted certificate.
    ArgumentExceptionTrustedCerts = 512,
    // No identity store of that name could be opened.
    ArgumentExceptionUnknownIdentity = 513,
    VerificationFailureMissingCertificate = 4096,
    // No valid chain to a trusted certificate now: wrong issuer, expired or
    // not yet valid, revoked.
    VerificationFailureCertificateInvalid = 4097,
    // A signature of the store's key does not verify with its certificate.
    VerificationFailureKeyMismatch = 4098
};

const Kiv::EnumDictionary<IdentityValidationError>& GetEnumDictionary(IdentityValidationError);

std::ostream& operator<<(std::ostream& os, IdentityValidationError value);
std::istream& operator>>(std::istream& is, IdentityValidationError& value);

// The answer of one validation: the error and, on success, who the
// certificate names.
struct IdentityValidationResult
{
    IdentityValidationError error = IdentityValidationError::InternalError;
    // RFC 2253 text.
    String subject;
    String subjectCommonName;
    // The subject's serialNumber attribute.
    String subjectSerialNumber;

    // Stores the error and, with a certificate, its names; without one the
    // texts become empty.
    void Set(IdentityValidationError validationError, const Certificate* certificate);
};

} // namespace Kiv::System::Commons::Security
