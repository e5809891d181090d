#pragma once

#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslEVP_MD_CTX.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslEVP_PKEY.hpp"

#include <openssl/types.h>

#include <cstdint>
#include <vector>

namespace Kiv::System::Commons::Security
{

// Checks a signature against the public key of a certificate given as bytes
// (DER or PEM): Reset (done by the constructor), any number of Update calls,
// one Finalize, then Reset again. OpenSSL failures never throw: they leave
// the verifier failed, where Finalize gives false. A verifier whose
// certificate bytes cannot be read stays failed and verifies nothing. Only
// calls in the wrong order throw InvalidOperationException.
//
// No locks: one object is used by one thread at a time.
class AsymmetricVerifier : private Diagnostics::Logging::Loggable<AsymmetricVerifier>
{
public:
    enum State : std::uint8_t
    {
        Initialised = 0,
        Updated = 1,
        Finished = 2,
        Failed = 3
    };

    // digest e.g. EVP_sha256(), not owned; the bytes are copied.
    AsymmetricVerifier(const EVP_MD* digest, const std::vector<std::uint8_t>& certificate);
    ~AsymmetricVerifier();

    AsymmetricVerifier(const AsymmetricVerifier&) = delete;
    AsymmetricVerifier& operator=(const AsymmetricVerifier&) = delete;

    void Reset();
    void Update(const std::vector<std::uint8_t>& data);
    // True when the signature is valid for the data fed since Reset.
    bool Finalize(const std::vector<std::uint8_t>& signature);

    State GetState() const noexcept
    {
        return this->state;
    }

private:
    Internal::OpenSslEVP_MD_CTX context;
    Internal::OpenSslEVP_PKEY publicKey;
    std::vector<std::uint8_t> certificate;
    const EVP_MD* digest;
    State state = Failed;
};

} // namespace Kiv::System::Commons::Security
