#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Security/KeyPair.hpp"

#include <openssl/types.h>

struct engine_st;

namespace Kiv::System::Commons::Security
{

// A key pair whose private key lives in the TPM and is used through the
// process's TPM engine. The engine is borrowed from the engine manager, which
// lives until the process ends.
class KeyPairTpm : public KeyPair
{
public:
    // The singleton's exception when no engine manager exists, the engine
    // manager's when it has no engine.
    KeyPairTpm();
    ~KeyPairTpm() override;

    // Loads the key of that identifier through the engine.
    // InvalidOperationException when the engine cannot load it,
    // InvalidCastException when it is of an unsupported kind (the key then
    // stays loaded, the key type unchanged).
    void LoadFromFile(const String& keyIdentifier) override;
    void LoadFromHandle(const String& keyIdentifier);
    KeyPairType DetermineKeyType() const;
    // The TPM 1.2 engine's identifier is exactly "tpm".
    bool UsesTpm12Engine() const;
    // For the TPM 1.2 engine restricts the context to RSA signatures with
    // SHA-2 and returns OpenSSL's result; otherwise changes nothing and
    // returns 0.
    long SetSupportedSignatureAlgorithms(SSL_CTX* context) const;

private:
    engine_st* engine = nullptr;
};

} // namespace Kiv::System::Commons::Security
