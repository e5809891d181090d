#include "Kiv/System/Commons/Security/AsymmetricVerifier.hpp"

#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Security/Certificate.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslError.hpp"

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace Kiv::System::Commons::Security
{

using Diagnostics::Logging::LogFormat;
using Diagnostics::Logging::LogLevel;
using Internal::OpenSslError;

AsymmetricVerifier::AsymmetricVerifier(const EVP_MD* digest, const std::vector<std::uint8_t>& certificate)
    : certificate(certificate), digest(digest)
{
    this->Reset();
}

AsymmetricVerifier::~AsymmetricVerifier() = default;

void AsymmetricVerifier::Reset()
{
    this->state = Failed;
    Certificate loaded;
    std::int32_t offset = 0;
    if (!loaded.TryLoadFromMemory(this->certificate, offset))
    {
        return;
    }
    this->publicKey = X509_get_pubkey(loaded.GetX509());
    if (this->publicKey.Get() != nullptr &&
        EVP_DigestVerifyInit(this->context.Get(), nullptr, this->digest, nullptr, this->publicKey.Get()) == 1)
    {
        this->state = Initialised;
        return;
    }
    LogFormat(log, LogLevel::Critical, "Cannot initialize verifier object: {0}", OpenSslError::GetErrorMessage());
}

void AsymmetricVerifier::Update(const std::vector<std::uint8_t>& data)
{
    switch (this->state)
    {
    case Initialised:
    case Updated:
        if (EVP_DigestVerifyUpdate(this->context.Get(), data.data(), data.size()) == 1)
        {
            this->state = Updated;
            return;
        }
        LogFormat(log, LogLevel::Critical, "Cannot update verifier object: {0}", OpenSslError::GetErrorMessage());
        this->state = Failed;
        return;
    case Failed:
        return;
    default:
        throw InvalidOperationException(
            "Verifier object bust be initialized or updated but is in state={0}", static_cast<int>(this->state));
    }
}

bool AsymmetricVerifier::Finalize(const std::vector<std::uint8_t>& signature)
{
    if (this->state == Failed)
    {
        return false;
    }
    if (this->state != Updated)
    {
        throw InvalidOperationException(
            "Verifier object bust be updated but is in state={0}", static_cast<int>(this->state));
    }
    const int result = EVP_DigestVerifyFinal(this->context.Get(), signature.data(), signature.size());
    if (result == 1)
    {
        this->state = Finished;
        return true;
    }
    if (result == 0)
    {
        LogFormat(log, LogLevel::Debug, "Signature verification failed: {0}", OpenSslError::GetErrorMessage());
        this->state = Finished;
        return false;
    }
    LogFormat(log, LogLevel::Warning, "Signature verification failed with some more serious error: {0}",
        OpenSslError::GetErrorMessage());
    this->state = Failed;
    return false;
}

} // namespace Kiv::System::Commons::Security
