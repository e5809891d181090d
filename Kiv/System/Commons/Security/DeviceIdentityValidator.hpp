#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Security/Certificate.hpp"
#include "Kiv/System/Commons/Security/CertificateRevocationList.hpp"
#include "Kiv/System/Commons/Security/IdentityStore.hpp"
#include "Kiv/System/Commons/Security/IdentityValidationResult.hpp"

#include <memory>
#include <vector>

namespace Kiv::System::Commons::Security
{

// Decides whether a device identity (an identity store) is genuine and
// usable now: the store holds a certificate, its key makes signatures that
// the certificate verifies (over a fresh random challenge), and the
// certificate chains through the store's issuer certificates to one of the
// trusted certificates, valid at the current time and not revoked by any of
// the revocation lists given with the trusted certificates.
//
// Not changed after construction; Validate builds everything else per call,
// so one validator may serve several threads at once.
class DeviceIdentityValidator : private Diagnostics::Logging::Loggable<DeviceIdentityValidator>
{
public:
    // PEM (or DER) certificates back to back. PEM revocation lists ("X509
    // CRL" blocks) among them are checked for every certificate of the chain
    // whose issuer they come from; a certificate without a list of its issuer
    // is not checked, while a list that is past its next update or does not
    // verify makes the chain invalid. No readable certificate makes every
    // Validate answer ArgumentExceptionTrustedCerts.
    explicit DeviceIdentityValidator(const String& trustedCertificates);
    ~DeviceIdentityValidator();

    DeviceIdentityValidator(const DeviceIdentityValidator&) = delete;
    DeviceIdentityValidator& operator=(const DeviceIdentityValidator&) = delete;

    // The store of that name from the process's IdentityStoreProvider, which
    // must hold a key. Never throws: an exception gives InternalError.
    IdentityValidationResult Validate(const String& identityName) const;
    IdentityValidationResult Validate(const std::shared_ptr<IdentityStore>& store) const;

    // None when the trusted certificates could be read.
    IdentityValidationError GetStatus() const noexcept
    {
        return this->status;
    }

private:
    IdentityValidationResult ValidateIntern(const String& identityName) const;
    IdentityValidationResult ValidateIntern(const std::shared_ptr<IdentityStore>& store) const;
    bool IdentityCanActuallySign(const std::shared_ptr<IdentityStore>& store) const;
    bool CertificateIsValidNow(const Certificate& certificate, const std::vector<Certificate>& issuers) const;

    IdentityValidationError status = IdentityValidationError::InternalError;
    std::vector<Certificate> trustedCertificates;
    std::vector<CertificateRevocationList> revocationLists;
};

} // namespace Kiv::System::Commons::Security
