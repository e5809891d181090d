#include "Kiv/System/Commons/Net/TlsAlertType.hpp"

namespace Kiv::System::Commons::Net
{

const Kiv::EnumDictionary<TlsAlertType>& GetEnumDictionary(TlsAlertType)
{
    static const Kiv::EnumDictionary<TlsAlertType> dictionary(
        "", {
                {TlsAlertType::CloseNotify, "CloseNotify"},
                {TlsAlertType::UnexpectedMessage, "UnexpectedMessage"},
                {TlsAlertType::BadRecordMac, "BadRecordMac"},
                {TlsAlertType::DecryptionFailed, "DecryptionFailed"},
                {TlsAlertType::RecordOverflow, "RecordOverflow"},
                {TlsAlertType::DecompressionFailure, "DecompressionFailure"},
                {TlsAlertType::HandshakeFailure, "HandshakeFailure"},
                {TlsAlertType::NoCertificate, "NoCertificate"},
                {TlsAlertType::BadCertificate, "BadCertificate"},
                {TlsAlertType::UnsupportedCertificate, "UnsupportedCertificate"},
                {TlsAlertType::CertificateRevoked, "CertificateRevoked"},
                {TlsAlertType::CertificateExpired, "CertificateExpired"},
                {TlsAlertType::CertificateUnknown, "CertificateUnknown"},
                {TlsAlertType::IllegalParameter, "IllegalParameter"},
                {TlsAlertType::UnknownCa, "UnknownCa"},
                {TlsAlertType::AccessDenied, "AccessDenied"},
                {TlsAlertType::DecodeError, "DecodeError"},
                {TlsAlertType::DecryptError, "DecryptError"},
                {TlsAlertType::TooManyCidsRequested, "TooManyCidsRequested"},
                {TlsAlertType::ExportRestriction, "ExportRestriction"},
                {TlsAlertType::ProtocolVersion, "ProtocolVersion"},
                {TlsAlertType::InsufficientSecurity, "InsufficientSecurity"},
                {TlsAlertType::InternalError, "InternalError"},
                {TlsAlertType::InappropriateFallback, "InappropriateFallback"},
                {TlsAlertType::UserCanceled, "UserCanceled"},
                {TlsAlertType::NoRenegotiation, "NoRenegotiation"},
                {TlsAlertType::MissingExtension, "MissingExtension"},
                {TlsAlertType::UnsupportedExtension, "UnsupportedExtension"},
                {TlsAlertType::CertificateUnobtainable, "CertificateUnobtainable"},
                {TlsAlertType::UnrecognizedName, "UnrecognizedName"},
                {TlsAlertType::BadCertificateStatusResponse, "BadCertificateStatusResponse"},
                {TlsAlertType::BadCertificateHashValue, "BadCertificateHashValue"},
                {TlsAlertType::UnknownPskIdentity, "UnknownPskIdentity"},
                {TlsAlertType::CertificateRequired, "CertificateRequired"},
                {TlsAlertType::NoApplicationProtocol, "NoApplicationProtocol"},
                {TlsAlertType::None, "None"},
            });
    return dictionary;
}

std::ostream& operator<<(std::ostream& os, TlsAlertType value)
{
    return Kiv::WriteEnumString(os, value);
}

std::istream& operator>>(std::istream& is, TlsAlertType& value)
{
    return Kiv::ReadEnumString(is, value);
}

} // namespace Kiv::System::Commons::Net
