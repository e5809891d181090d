#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::System::Commons::Net
{

// Why a certificate of a TLS peer did or did not verify, in the system's own
// numbering (OpenSSL's verification codes shifted by one, None first; the TLS
// socket with events translates). The translation also yields unnamed values,
// 81 to 94 and 500, which are carried as plain numbers.
enum class TlsVerificationError : std::int32_t
{
    None = 0,
    Ok = 1,
    Unspecified = 2,
    UnableToGetIssuerCert = 3,
    UnableToGetCrl = 4,
    UnableToDecryptCertSignature = 5,
    UnableToDecryptCrlSignature = 6,
    UnableToDecodeIssuerPublicKey = 7,
    CertSignatureFailure = 8,
    CrlSignatureFailure = 9,
    CertNotYetValid = 10,
    CertHasExpired = 11,
    CrlNotYetValid = 12,
    CrlHasExpired = 13,
    ErrorInCertNotBeforeField = 14,
    ErrorInCertNotAfterField = 15,
    ErrorInCrlLastUpdateField = 16,
    ErrorInCrlNextUpdateField = 17,
    OutOfMem = 18,
    DepthZeroSelfSignedCert = 19,
    SelfSignedCertInChain = 20,
    UnableToGetIssuerCertLocally = 21,
    UnableToVerifyLeafSignature = 22,
    CertChainTooLong = 23,
    CertRevoked = 24,
    InvalidCa = 25,
    PathLengthExceeded = 26,
    InvalidPurpose = 27,
    CertUntrusted = 28,
    CertRejected = 29,
    SubjectIssuerMismatch = 30,
    AkidSkidMismatch = 31,
    AkidIssuerSerialMismatch = 32,
    KeyusageNoCertsign = 33,
    UnableToGetCrlIssuer = 34,
    UnhandledCriticalExtension = 35,
    KeyusageNoCrlSign = 36,
    UnhandledCriticalCrlExtension = 37,
    InvalidNonCa = 38,
    ProxyPathLengthExceeded = 39,
    KeyusageNoDigitalSignature = 40,
    ProxyCertificatesNotAllowed = 41,
    InvalidExtension = 42,
    InvalidPolicyExtension = 43,
    NoExplicitPolicy = 44,
    DifferentCrlScope = 45,
    UnsupportedExtensionFeature = 46,
    UnnestedResource = 47,
    PermittedViolation = 48,
    ExcludedViolation = 49,
    SubtreeMinmax = 50,
    ApplicationVerification = 51,
    UnsupportedConstraintType = 52,
    UnsupportedConstraintSyntax = 53,
    UnsupportedNameSyntax = 54,
    CrlPathValidationError = 55,
    PathLoop = 56,
    SuiteBInvalidVersion = 57,
    SuiteBInvalidAlgorithm = 58,
    SuiteBInvalidCurve = 59,
    SuiteBInvalidSignatureAlgorithm = 60,
    SuiteBLosNotAllowed = 61,
    SuiteBCannotSignP384WithP256 = 62,
    HostnameMismatch = 63,
    EmailMismatch = 64,
    IpAddressMismatch = 65,
    DaneNoMatch = 66,
    EeKeyTooSmall = 67,
    CaKeyTooSmall = 68,
    CaMdTooWeak = 69,
    InvalidCall = 70,
    StoreLookup = 71,
    NoValidScts = 72,
    ProxySubjectNameViolation = 73,
    OcspVerifyNeeded = 74,
    OcspVerifyFailed = 75,
    OcspCertUnknown = 76,
    SignatureAlgorithmMismatch = 77,
    NoIssuerPublicKey = 78,
    UnsupportedSignatureAlgorithm = 79,
    EcKeyExplicitParams = 80,
};

const Kiv::EnumDictionary<TlsVerificationError>& GetEnumDictionary(TlsVerificationError);

// Writes the name; a value without one is written as its number and sets failbit.
std::ostream& operator<<(std::ostream& os, TlsVerificationError value);
// Reads one word and takes the value of that exact name (case-sensitive);
// another word sets failbit and leaves the value unchanged.
std::istream& operator>>(std::istream& is, TlsVerificationError& value);

} // namespace Kiv::System::Commons::Net
