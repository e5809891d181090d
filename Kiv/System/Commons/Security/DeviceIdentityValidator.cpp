#include "Kiv/System/Commons/Security/DeviceIdentityValidator.hpp"

#include "Kiv/System/Commons/Security/Internal/PemPassPhrase.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Io/Path.hpp"
#include "Kiv/System/Commons/ParseException.hpp"
#include "Kiv/System/Commons/Sanitization/Filters/StringFilter.hpp"
#include "Kiv/System/Commons/Security/AsymmetricSigner.hpp"
#include "Kiv/System/Commons/Security/AsymmetricVerifier.hpp"
#include "Kiv/System/Commons/Security/IdentityStoreProvider.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslBio.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslError.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslX509CRLStack.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslX509Stack.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslX509Store.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslX509StoreCtx.hpp"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <cstdint>
#include <exception>
#include <limits>
#include <vector>

namespace Kiv::System::Commons::Security
{

using Diagnostics::Logging::LogFormat;
using Diagnostics::Logging::LogLevel;
using Internal::OpenSslError;

namespace
{

constexpr int challengeSize = 128;

// Identity names come from remote requests: one log entry stays one line.
String Filtered(const String& text)
{
    static const Sanitization::Filters::StringFilter filter(
        Sanitization::Filters::StringFilterKind::NewLine, "DeviceIdentityValidator - New line filter");
    return filter.Apply(text);
}

String StoreName(const IdentityStore& store)
{
    return Io::Path::GetFileName(store.GetStorePath());
}

// Revocation is checked against the lists given; a certificate whose issuer
// gave none is not refused for that alone. Every other verdict stands.
int VerifyCallback(int verdict, X509_STORE_CTX* context)
{
    if (verdict == 0 && X509_STORE_CTX_get_error(context) == X509_V_ERR_UNABLE_TO_GET_CRL)
    {
        X509_STORE_CTX_set_error(context, X509_V_OK);
        return 1;
    }
    return verdict;
}

// The PEM revocation lists of the text; PEM blocks of other kinds (the
// certificates) are skipped by the reader.
std::vector<CertificateRevocationList> ReadRevocationLists(const std::vector<std::uint8_t>& bytes)
{
    std::vector<CertificateRevocationList> lists;
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max())
    {
        return lists;
    }
    Internal::OpenSslBio bio(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    for (;;)
    {
        X509_CRL* crl = PEM_read_bio_X509_CRL(bio.Get(), nullptr, &Internal::RefusePemPassPhrase, nullptr);
        if (crl == nullptr)
        {
            break;
        }
        unsigned char* der = nullptr;
        const int length = i2d_X509_CRL(crl, &der);
        X509_CRL_free(crl);
        if (length > 0)
        {
            const std::vector<std::uint8_t> encoded(der, der + length);
            OPENSSL_free(der);
            CertificateRevocationList list;
            list.LoadFromMemory(encoded);
            lists.push_back(list);
        }
    }
    OpenSslError::ClearErrorStack();
    return lists;
}

} // namespace

DeviceIdentityValidator::DeviceIdentityValidator(const String& trustedCertificates)
{
    if (trustedCertificates.empty())
    {
        this->status = IdentityValidationError::ArgumentExceptionTrustedCerts;
        return;
    }
    const std::vector<std::uint8_t> bytes(trustedCertificates.begin(), trustedCertificates.end());
    try
    {
        std::int32_t offset = 0;
        for (;;)
        {
            Certificate certificate;
            offset = certificate.LoadFromMemory(bytes, offset);
            this->trustedCertificates.push_back(std::move(certificate));
        }
    }
    catch (const ParseException&)
    {
        // The end of the text, or the first block that is no certificate.
    }
    this->revocationLists = ReadRevocationLists(bytes);
    this->status = this->trustedCertificates.empty() ? IdentityValidationError::ArgumentExceptionTrustedCerts
                                                     : IdentityValidationError::None;
}

DeviceIdentityValidator::~DeviceIdentityValidator() = default;

IdentityValidationResult DeviceIdentityValidator::Validate(const String& identityName) const
{
    try
    {
        return this->ValidateIntern(identityName);
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(log, LogLevel::Critical, "Caught exception when validating identity '{0}': {1}",
            Filtered(identityName), Filtered(e.GetMessage()));
    }
    catch (const std::exception& e)
    {
        LogFormat(log, LogLevel::Critical, "Caught exception when validating identity '{0}': {1}",
            Filtered(identityName), Filtered(String(e.what())));
    }
    catch (...)
    {
        LogFormat(log, LogLevel::Critical, "Caught unknown exception when validating identity '{0}'.",
            Filtered(identityName));
    }
    IdentityValidationResult result;
    result.Set(IdentityValidationError::InternalError, nullptr);
    return result;
}

IdentityValidationResult DeviceIdentityValidator::Validate(const std::shared_ptr<IdentityStore>& store) const
{
    const String name = store ? StoreName(*store) : String();
    try
    {
        return this->ValidateIntern(store);
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(log, LogLevel::Critical, "Caught exception when validating identity '{0}': {1}", Filtered(name),
            Filtered(e.GetMessage()));
    }
    catch (const std::exception& e)
    {
        LogFormat(log, LogLevel::Critical, "Caught exception when validating identity '{0}': {1}", Filtered(name),
            Filtered(String(e.what())));
    }
    catch (...)
    {
        LogFormat(log, LogLevel::Critical, "Caught unknown exception when validating identity '{0}'.",
            Filtered(name));
    }
    IdentityValidationResult result;
    result.Set(IdentityValidationError::InternalError, nullptr);
    return result;
}

IdentityValidationResult DeviceIdentityValidator::ValidateIntern(const String& identityName) const
{
    IdentityValidationResult result;
    if (this->status != IdentityValidationError::None)
    {
        result.Set(this->status, nullptr);
        return result;
    }
    std::shared_ptr<IdentityStore> store;
    if (!IdentityStoreProvider::GetInstance().TryGetIdentityStore(
            identityName, store, IdentityStore::KeyMustExist::Yes))
    {
        result.Set(IdentityValidationError::ArgumentExceptionUnknownIdentity, nullptr);
        return result;
    }
    return this->ValidateIntern(store);
}

IdentityValidationResult DeviceIdentityValidator::ValidateIntern(const std::shared_ptr<IdentityStore>& store) const
{
    IdentityValidationResult result;
    if (this->status != IdentityValidationError::None)
    {
        result.Set(this->status, nullptr);
        return result;
    }
    if (!store)
    {
        throw InvalidOperationException("No identity store to validate");
    }
    if (!store->HasCertificate())
    {
        result.Set(IdentityValidationError::VerificationFailureMissingCertificate, nullptr);
        LogFormat(log, LogLevel::Info, "Identity validation failed: It has no certificate.");
        return result;
    }
    Certificate certificate;
    certificate.LoadFromMemory(store->GetPemCertificate(), 0);
    if (!this->IdentityCanActuallySign(store))
    {
        result.Set(IdentityValidationError::VerificationFailureKeyMismatch, nullptr);
        return result;
    }
    std::vector<Certificate> issuers;
    for (const std::vector<std::uint8_t>& pem : store->GetIssuerPemCertificates())
    {
        Certificate issuer;
        issuer.LoadFromMemory(pem, 0);
        issuers.push_back(std::move(issuer));
    }
    if (this->CertificateIsValidNow(certificate, issuers))
    {
        LogFormat(log, LogLevel::Debug, "Validation of identity '{0}' succeededd.", Filtered(StoreName(*store)));
        result.Set(IdentityValidationError::None, &certificate);
    }
    else
    {
        LogFormat(log, LogLevel::Info, "Validation of identity '{0}' failed: The certificate is invalid.",
            Filtered(StoreName(*store)));
        result.Set(IdentityValidationError::VerificationFailureCertificateInvalid, nullptr);
    }
    return result;
}

bool DeviceIdentityValidator::IdentityCanActuallySign(const std::shared_ptr<IdentityStore>& store) const
{
    std::vector<std::uint8_t> challenge(challengeSize);
    if (RAND_bytes(challenge.data(), challengeSize) != 1)
    {
        LogFormat(log, LogLevel::Critical, "Cannot generate random numbers for validating the device identity: {0}",
            OpenSslError::GetErrorMessage());
        return false;
    }
    AsymmetricSigner signer(EVP_sha256(), store->GetKeyPair());
    signer.Update(challenge);
    const std::vector<std::uint8_t> signature = signer.Finalize();
    // A key that cannot sign at all (a store without key) is no mismatch.
    if (signature.empty())
    {
        throw InvalidOperationException("The key of identity '{0}' cannot sign", StoreName(*store));
    }
    AsymmetricVerifier verifier(EVP_sha256(), store->GetPemCertificate());
    verifier.Update(challenge);
    const bool verified = verifier.Finalize(signature);
    if (!verified)
    {
        LogFormat(log, LogLevel::Error,
            "Validation of identity '{0}' failed: Signatures with the key cannot be verified with the certificate.",
            Filtered(StoreName(*store)));
    }
    return verified;
}

bool DeviceIdentityValidator::CertificateIsValidNow(
    const Certificate& certificate, const std::vector<Certificate>& issuers) const
{
    // Declared in this order so that the context goes first: it only borrows
    // the store, the stacks and the revocation lists.
    Internal::OpenSslX509Store store;
    Internal::OpenSslX509Stack untrusted;
    Internal::OpenSslX509CRLStack crls;
    for (const Certificate& trusted : this->trustedCertificates)
    {
        store.addCert(trusted.GetX509());
    }
    for (const Certificate& issuer : issuers)
    {
        untrusted.AddCertificate(issuer.GetX509());
    }
    for (const CertificateRevocationList& list : this->revocationLists)
    {
        crls.AddCRL(list.GetX509Crl());
    }
    // A chain that ends at any trusted certificate counts, also one that is
    // not self-signed. No verification time is set: OpenSSL checks the
    // validity periods at the current time.
    unsigned long flags = X509_V_FLAG_PARTIAL_CHAIN;
    if (!this->revocationLists.empty())
    {
        flags |= X509_V_FLAG_CRL_CHECK | X509_V_FLAG_CRL_CHECK_ALL;
    }
    X509_STORE_set_flags(store.Get(), flags);
    Internal::OpenSslX509StoreCtx context;
    if (X509_STORE_CTX_init(context.Get(), store.Get(), certificate.GetX509(), untrusted.Get()) != 1)
    {
        LogFormat(log, LogLevel::Info, "Certificate verification failed: cannot initialize storeCtx: {0}",
            OpenSslError::GetErrorMessage());
        return false;
    }
    if (!this->revocationLists.empty())
    {
        X509_STORE_CTX_set0_crls(context.Get(), crls.Get());
    }
    X509_STORE_CTX_set_verify_cb(context.Get(), VerifyCallback);
    if (X509_verify_cert(context.Get()) == 1)
    {
        return true;
    }
    LogFormat(log, LogLevel::Info, "Certificate verification failed: certificate with subject '{0}' is invalid: {1}",
        certificate.GetSubject(), String(X509_verify_cert_error_string(X509_STORE_CTX_get_error(context.Get()))));
    OpenSslError::ClearErrorStack();
    return false;
}

} // namespace Kiv::System::Commons::Security
