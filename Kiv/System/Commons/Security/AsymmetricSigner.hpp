#pragma once

#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslEVP_MD_CTX.hpp"
#include "Kiv/System/Commons/Security/KeyPair.hpp"

#include <openssl/types.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Kiv::System::Commons::Security
{

// Signs a stream of data with the key of a key pair: Reset (done by the
// constructor), any number of Update calls, one Finalize, then Reset again.
// OpenSSL failures never throw: they are logged once and leave the signer
// failed, where Update does nothing and Finalize gives an empty signature.
// Only calls in the wrong order throw InvalidOperationException.
//
// No locks: one object is used by one thread at a time.
class AsymmetricSigner : private Diagnostics::Logging::Loggable<AsymmetricSigner>
{
public:
    enum State : std::uint8_t
    {
        Initialised = 0,
        Updated = 1,
        Finished = 2,
        Failed = 3
    };

    // digest e.g. EVP_sha256(), not owned. A null key pair raises
    // ArgumentNullException.
    AsymmetricSigner(const EVP_MD* digest, std::shared_ptr<KeyPair> keyPair);
    ~AsymmetricSigner();

    AsymmetricSigner(const AsymmetricSigner&) = delete;
    AsymmetricSigner& operator=(const AsymmetricSigner&) = delete;

    void Reset();
    void Update(const std::vector<std::uint8_t>& data);
    std::vector<std::uint8_t> Finalize();

    State GetState() const noexcept
    {
        return this->state;
    }

private:
    Internal::OpenSslEVP_MD_CTX context;
    std::shared_ptr<KeyPair> keyPair;
    const EVP_MD* digest;
    State state = Failed;
};

} // namespace Kiv::System::Commons::Security
