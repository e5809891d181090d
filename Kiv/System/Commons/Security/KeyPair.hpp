#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslEVP_PKEY.hpp"
#include "Kiv/System/Commons/Security/KeyPairType.hpp"

#include <openssl/types.h>

#include <cstdint>
#include <vector>

namespace Kiv::System::Commons::Security
{

// The private key (with its public half) of an identity, held in memory and
// read from or written to unencrypted PEM. Private key material is never
// logged.
//
// No lock: once installed in a TLS context OpenSSL keeps its own reference;
// loading, generating or writing must not overlap other use of the object.
class KeyPair : private Diagnostics::Logging::Loggable<KeyPair, false, false>
{
public:
    // The key type of an object without key material.
    static constexpr KeyPairType NoKeyType = static_cast<KeyPairType>(255);

    // An empty key object; the key type is NoKeyType until a key is
    // generated or loaded.
    KeyPair();
    virtual ~KeyPair();

    KeyPair(const KeyPair&) = delete;
    KeyPair& operator=(const KeyPair&) = delete;

    // The loader's IoException on failure; the key type is then unchanged.
    virtual void LoadFromFile(const String& path);
    void LoadFromMemory(const std::vector<std::uint8_t>& bytes);
    // Replaces the file atomically; it is readable by its owner only.
    void WriteToFile(const String& path);
    // SubjectPublicKeyInfo as PEM; empty without key material.
    std::vector<std::uint8_t> GetPublicKey() const;
    // RSA_2048 and RSA_4096 generate a new RSA key; other types change
    // nothing. A failed generation raises InvalidOperationException and
    // keeps the old key and key type.
    void GenerateKeyPair(KeyPairType type);
    // RSA keys of 2048 and 4096 bits set the type; others leave it unchanged.
    void ReadKeyType();
    // InvalidOperationException when the context refuses the key,
    // ArgumentNullException for a null context.
    void InitSslContext(SSL_CTX* context) const;

    KeyPairType GetKeyType() const noexcept
    {
        return this->keyType;
    }

    // The key object; ownership stays with the pair.
    const Internal::OpenSslEVP_PKEY& GetKey() const noexcept
    {
        return this->key;
    }

protected:
    Internal::OpenSslEVP_PKEY& GetMutableKey() noexcept
    {
        return this->key;
    }

    void SetKeyType(KeyPairType type) noexcept
    {
        this->keyType = type;
    }

private:
    Internal::OpenSslEVP_PKEY key;
    KeyPairType keyType = NoKeyType;
};

} // namespace Kiv::System::Commons::Security
