#include "Kiv/System/Commons/Security/AsymmetricSigner.hpp"

#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslError.hpp"

#include <openssl/evp.h>

#include <utility>

namespace Kiv::System::Commons::Security
{

using Diagnostics::Logging::LogFormat;
using Diagnostics::Logging::LogLevel;
using Internal::OpenSslError;

AsymmetricSigner::AsymmetricSigner(const EVP_MD* digest, std::shared_ptr<KeyPair> keyPair)
    : keyPair(std::move(keyPair)), digest(digest)
{
    if (!this->keyPair)
    {
        throw ArgumentNullException("keyPair");
    }
    this->Reset();
}

AsymmetricSigner::~AsymmetricSigner() = default;

void AsymmetricSigner::Reset()
{
    if (EVP_DigestSignInit(
            this->context.Get(), nullptr, this->digest, nullptr, this->keyPair->GetKey().Get()) == 1)
    {
        this->state = Initialised;
        return;
    }
    LogFormat(log, LogLevel::Critical, "Cannot initialize digest signature object: {0}",
        OpenSslError::GetErrorMessage());
    this->state = Failed;
}

void AsymmetricSigner::Update(const std::vector<std::uint8_t>& data)
{
    switch (this->state)
    {
    case Initialised:
    case Updated:
        if (EVP_DigestSignUpdate(this->context.Get(), data.data(), data.size()) == 1)
        {
            this->state = Updated;
            return;
        }
        LogFormat(log, LogLevel::Critical, "Cannot update signature object: {0}", OpenSslError::GetErrorMessage());
        this->state = Failed;
        return;
    case Failed:
        return;
    default:
        throw InvalidOperationException(
            "Signer object bust be initialized or updated but is in state={0}", static_cast<int>(this->state));
    }
}

std::vector<std::uint8_t> AsymmetricSigner::Finalize()
{
    if (this->state == Failed)
    {
        return {};
    }
    if (this->state != Updated)
    {
        throw InvalidOperationException(
            "Signer object bust be updated but is in state={0}", static_cast<int>(this->state));
    }
    std::size_t length = 0;
    if (EVP_DigestSignFinal(this->context.Get(), nullptr, &length) != 1)
    {
        LogFormat(log, LogLevel::Critical, "Cannot finalize signature object: {0}", OpenSslError::GetErrorMessage());
        this->state = Failed;
        return {};
    }
    std::vector<std::uint8_t> signature(length);
    if (EVP_DigestSignFinal(this->context.Get(), signature.data(), &length) != 1)
    {
        LogFormat(log, LogLevel::Critical, "Cannot finalize signature object: {0}", OpenSslError::GetErrorMessage());
        this->state = Failed;
        return {};
    }
    // An ECDSA signature can be shorter than the first figure.
    signature.resize(length);
    this->state = Finished;
    return signature;
}

} // namespace Kiv::System::Commons::Security
