// The engine interface is deprecated in OpenSSL 3 but is how the TPM is reached.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "Kiv/System/Commons/Security/KeyPairTpm.hpp"

#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/InvalidCastException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Security/Internal/EngineManager.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslError.hpp"

#include <openssl/engine.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>

#include <cstring>

namespace Kiv::System::Commons::Security
{

KeyPairTpm::KeyPairTpm() : engine(Kiv::Singleton<Internal::EngineManager>::GetInstance().GetEngine())
{
}

KeyPairTpm::~KeyPairTpm() = default;

void KeyPairTpm::LoadFromFile(const String& keyIdentifier)
{
    this->GetMutableKey() = ENGINE_load_private_key(this->engine, keyIdentifier.c_str(), nullptr, nullptr);
    if (this->GetKey().Get() == nullptr)
    {
        throw InvalidOperationException("Cannot load private tpm key file: {0} {1}", keyIdentifier,
            Internal::OpenSslError::GetErrorMessage());
    }
    this->SetKeyType(this->DetermineKeyType());
}

void KeyPairTpm::LoadFromHandle(const String& keyIdentifier)
{
    this->LoadFromFile(keyIdentifier);
}

KeyPairType KeyPairTpm::DetermineKeyType() const
{
    const EVP_PKEY* held = this->GetKey().Get();
    switch (held != nullptr ? EVP_PKEY_get_base_id(held) : EVP_PKEY_NONE)
    {
    case EVP_PKEY_RSA:
        return KeyPairType::RSA_TPM_2048;
    case EVP_PKEY_EC:
        return KeyPairType::ECDSA_TPM_SECP256R1;
    default:
        throw InvalidCastException("Could not parse type of Tpmkey");
    }
}

bool KeyPairTpm::UsesTpm12Engine() const
{
    const char* id = this->engine != nullptr ? ENGINE_get_id(this->engine) : nullptr;
    return id != nullptr && std::strcmp(id, "tpm") == 0;
}

long KeyPairTpm::SetSupportedSignatureAlgorithms(SSL_CTX* context) const
{
    if (!this->UsesTpm12Engine())
    {
        return 0;
    }
    return SSL_CTX_set1_sigalgs_list(context, "RSA+SHA256:RSA+SHA384:RSA+SHA512");
}

} // namespace Kiv::System::Commons::Security
