#include "Kiv/System/Commons/Security/IdentityValidationResult.hpp"

namespace Kiv::System::Commons::Security
{

const Kiv::EnumDictionary<IdentityValidationError>& GetEnumDictionary(IdentityValidationError)
{
    static const Kiv::EnumDictionary<IdentityValidationError> dictionary(
        "", {
                {IdentityValidationError::None, "None"},
                {IdentityValidationError::InternalError, "InternalError"},
                {IdentityValidationError::ArgumentExceptionTrustedCerts, "ArgumentExceptionTrustedCerts"},
                {IdentityValidationError::ArgumentExceptionUnknownIdentity, "ArgumentExceptionUnknownIdentity"},
                {IdentityValidationError::VerificationFailureMissingCertificate,
                    "VerificationFailureMissingCertificate"},
                {IdentityValidationError::VerificationFailureCertificateInvalid,
                    "VerificationFailureCertificateInvalid"},
                {IdentityValidationError::VerificationFailureKeyMismatch, "VerificationFailureKeyMismatch"},
            });
    return dictionary;
}

std::ostream& operator<<(std::ostream& os, IdentityValidationError value)
{
    return Kiv::WriteEnumString(os, value);
}

std::istream& operator>>(std::istream& is, IdentityValidationError& value)
{
    return Kiv::ReadEnumString(is, value);
}

void IdentityValidationResult::Set(IdentityValidationError validationError, const Certificate* certificate)
{
    this->error = validationError;
    if (certificate != nullptr)
    {
        this->subject = certificate->GetSubject();
        this->subjectCommonName = certificate->GetSubjectCommonName();
        this->subjectSerialNumber = certificate->GetSubjectSerialNumber();
    }
    else
    {
        this->subject.clear();
        this->subjectCommonName.clear();
        this->subjectSerialNumber.clear();
    }
}

} // namespace Kiv::System::Commons::Security
