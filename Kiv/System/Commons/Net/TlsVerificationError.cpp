#include "Kiv/System/Commons/Net/TlsVerificationError.hpp"

namespace Kiv::System::Commons::Net
{

const Kiv::EnumDictionary<TlsVerificationError>& GetEnumDictionary(TlsVerificationError)
{
    static const Kiv::EnumDictionary<TlsVerificationError> dictionary(
        "", {
                {TlsVerificationError::None, "None"},
                {TlsVerificationError::Ok, "Ok"},
                {TlsVerificationError::Unspecified, "Unspecified"},
                {TlsVerificationError::UnableToGetIssuerCert, "UnableToGetIssuerCert"},
                {TlsVerificationError::UnableToGetCrl, "UnableToGetCrl"},
                {TlsVerificationError::UnableToDecryptCertSignature, "UnableToDecryptCertSignature"},
                {TlsVerificationError::UnableToDecryptCrlSignature, "UnableToDecryptCrlSignature"},
                {TlsVerificationError::UnableToDecodeIssuerPublicKey, "UnableToDecodeIssuerPublicKey"},
                {TlsVerificationError::CertSignatureFailure, "CertSignatureFailure"},
                {TlsVerificationError::CrlSignatureFailure, "CrlSignatureFailure"},
                {TlsVerificationError::CertNotYetValid, "CertNotYetValid"},
                {TlsVerificationError::CertHasExpired, "CertHasExpired"},
                {TlsVerificationError::CrlNotYetValid, "CrlNotYetValid"},
                {TlsVerificationError::CrlHasExpired, "CrlHasExpired"},
                {TlsVerificationError::ErrorInCertNotBeforeField, "ErrorInCertNotBeforeField"},
                {TlsVerificationError::ErrorInCertNotAfterField, "ErrorInCertNotAfterField"},
                {TlsVerificationError::ErrorInCrlLastUpdateField, "ErrorInCrlLastUpdateField"},
                {TlsVerificationError::ErrorInCrlNextUpdateField, "ErrorInCrlNextUpdateField"},
                {TlsVerificationError::OutOfMem, "OutOfMem"},
                {TlsVerificationError::DepthZeroSelfSignedCert, "DepthZeroSelfSignedCert"},
                {TlsVerificationError::SelfSignedCertInChain, "SelfSignedCertInChain"},
                {TlsVerificationError::UnableToGetIssuerCertLocally, "UnableToGetIssuerCertLocally"},
                {TlsVerificationError::UnableToVerifyLeafSignature, "UnableToVerifyLeafSignature"},
                {TlsVerificationError::CertChainTooLong, "CertChainTooLong"},
                {TlsVerificationError::CertRevoked, "CertRevoked"},
                {TlsVerificationError::InvalidCa, "InvalidCa"},
                {TlsVerificationError::PathLengthExceeded, "PathLengthExceeded"},
                {TlsVerificationError::InvalidPurpose, "InvalidPurpose"},
                {TlsVerificationError::CertUntrusted, "CertUntrusted"},
                {TlsVerificationError::CertRejected, "CertRejected"},
                {TlsVerificationError::SubjectIssuerMismatch, "SubjectIssuerMismatch"},
                {TlsVerificationError::AkidSkidMismatch, "AkidSkidMismatch"},
                {TlsVerificationError::AkidIssuerSerialMismatch, "AkidIssuerSerialMismatch"},
                {TlsVerificationError::KeyusageNoCertsign, "KeyusageNoCertsign"},
                {TlsVerificationError::UnableToGetCrlIssuer, "UnableToGetCrlIssuer"},
                {TlsVerificationError::UnhandledCriticalExtension, "UnhandledCriticalExtension"},
                {TlsVerificationError::KeyusageNoCrlSign, "KeyusageNoCrlSign"},
                {TlsVerificationError::UnhandledCriticalCrlExtension, "UnhandledCriticalCrlExtension"},
                {TlsVerificationError::InvalidNonCa, "InvalidNonCa"},
                {TlsVerificationError::ProxyPathLengthExceeded, "ProxyPathLengthExceeded"},
                {TlsVerificationError::KeyusageNoDigitalSignature, "KeyusageNoDigitalSignature"},
                {TlsVerificationError::ProxyCertificatesNotAllowed, "ProxyCertificatesNotAllowed"},
                {TlsVerificationError::InvalidExtension, "InvalidExtension"},
                {TlsVerificationError::InvalidPolicyExtension, "InvalidPolicyExtension"},
                {TlsVerificationError::NoExplicitPolicy, "NoExplicitPolicy"},
                {TlsVerificationError::DifferentCrlScope, "DifferentCrlScope"},
                {TlsVerificationError::UnsupportedExtensionFeature, "UnsupportedExtensionFeature"},
                {TlsVerificationError::UnnestedResource, "UnnestedResource"},
                {TlsVerificationError::PermittedViolation, "PermittedViolation"},
                {TlsVerificationError::ExcludedViolation, "ExcludedViolation"},
                {TlsVerificationError::SubtreeMinmax, "SubtreeMinmax"},
                {TlsVerificationError::ApplicationVerification, "ApplicationVerification"},
                {TlsVerificationError::UnsupportedConstraintType, "UnsupportedConstraintType"},
                {TlsVerificationError::UnsupportedConstraintSyntax, "UnsupportedConstraintSyntax"},
                {TlsVerificationError::UnsupportedNameSyntax, "UnsupportedNameSyntax"},
                {TlsVerificationError::CrlPathValidationError, "CrlPathValidationError"},
                {TlsVerificationError::PathLoop, "PathLoop"},
                {TlsVerificationError::SuiteBInvalidVersion, "SuiteBInvalidVersion"},
                {TlsVerificationError::SuiteBInvalidAlgorithm, "SuiteBInvalidAlgorithm"},
                {TlsVerificationError::SuiteBInvalidCurve, "SuiteBInvalidCurve"},
                {TlsVerificationError::SuiteBInvalidSignatureAlgorithm, "SuiteBInvalidSignatureAlgorithm"},
                {TlsVerificationError::SuiteBLosNotAllowed, "SuiteBLosNotAllowed"},
                {TlsVerificationError::SuiteBCannotSignP384WithP256, "SuiteBCannotSignP384WithP256"},
                {TlsVerificationError::HostnameMismatch, "HostnameMismatch"},
                {TlsVerificationError::EmailMismatch, "EmailMismatch"},
                {TlsVerificationError::IpAddressMismatch, "IpAddressMismatch"},
                {TlsVerificationError::DaneNoMatch, "DaneNoMatch"},
                {TlsVerificationError::EeKeyTooSmall, "EeKeyTooSmall"},
                {TlsVerificationError::CaKeyTooSmall, "CaKeyTooSmall"},
                {TlsVerificationError::CaMdTooWeak, "CaMdTooWeak"},
                {TlsVerificationError::InvalidCall, "InvalidCall"},
                {TlsVerificationError::StoreLookup, "StoreLookup"},
                {TlsVerificationError::NoValidScts, "NoValidScts"},
                {TlsVerificationError::ProxySubjectNameViolation, "ProxySubjectNameViolation"},
                {TlsVerificationError::OcspVerifyNeeded, "OcspVerifyNeeded"},
                {TlsVerificationError::OcspVerifyFailed, "OcspVerifyFailed"},
                {TlsVerificationError::OcspCertUnknown, "OcspCertUnknown"},
                {TlsVerificationError::SignatureAlgorithmMismatch, "SignatureAlgorithmMismatch"},
                {TlsVerificationError::NoIssuerPublicKey, "NoIssuerPublicKey"},
                {TlsVerificationError::UnsupportedSignatureAlgorithm, "UnsupportedSignatureAlgorithm"},
                {TlsVerificationError::EcKeyExplicitParams, "EcKeyExplicitParams"},
            });
    return dictionary;
}

std::ostream& operator<<(std::ostream& os, TlsVerificationError value)
{
    return Kiv::WriteEnumString(os, value);
}

std::istream& operator>>(std::istream& is, TlsVerificationError& value)
{
    return Kiv::ReadEnumString(is, value);
}

} // namespace Kiv::System::Commons::Net
