#include "Kiv/System/Commons/Security/KeyPair.hpp"

#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslBio.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslError.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslEVP_PKEY_CTX.hpp"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/ssl.h>

namespace Kiv::System::Commons::Security
{

using Internal::OpenSslBio;
using Internal::OpenSslError;

KeyPair::KeyPair() = default;

KeyPair::~KeyPair() = default;

void KeyPair::LoadFromFile(const String& path)
{
    this->key.LoadFromFilePEM(path);
    this->ReadKeyType();
}

void KeyPair::LoadFromMemory(const std::vector<std::uint8_t>& bytes)
{
    this->key.LoadFromMemoryPEM(bytes);
    this->ReadKeyType();
}

void KeyPair::WriteToFile(const String& path)
{
    this->key.SaveToFilePEM(path);
}

std::vector<std::uint8_t> KeyPair::GetPublicKey() const
{
    OpenSslBio bio(BIO_s_mem());
    // A key object without key material writes nothing; a failed write may
    // leave a truncated text, which is not handed out.
    if (PEM_write_bio_PUBKEY(bio.Get(), this->key.Get()) != 1)
    {
        OpenSslError::ClearErrorStack();
        return {};
    }
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.Get(), &data);
    if (length <= 0 || data == nullptr)
    {
        return {};
    }
    return std::vector<std::uint8_t>(data, data + length);
}

void KeyPair::GenerateKeyPair(KeyPairType type)
{
    int bits = 0;
    switch (type)
    {
    case KeyPairType::RSA_2048:
        bits = 2048;
        break;
    case KeyPairType::RSA_4096:
        bits = 4096;
        break;
    default:
        return;
    }
    Internal::OpenSslEVP_PKEY_CTX context(EVP_PKEY_RSA);
    EVP_PKEY* generated = nullptr;
    if (EVP_PKEY_keygen_init(context.Get()) <= 0 || EVP_PKEY_CTX_set_rsa_keygen_bits(context.Get(), bits) <= 0 ||
        EVP_PKEY_keygen(context.Get(), &generated) <= 0)
    {
        EVP_PKEY_free(generated);
        // A caller that went on would store or use the old key (or none) as
        // the new one; the type must keep describing the key actually held.
        throw InvalidOperationException(
            "Generating a key pair of type {0} failed: {1}", type, OpenSslError::GetErrorMessage());
    }
    this->key = generated;
    this->keyType = type;
}

void KeyPair::ReadKeyType()
{
    const EVP_PKEY* held = this->key.Get();
    if (held == nullptr || EVP_PKEY_get_id(held) != EVP_PKEY_RSA)
    {
        return;
    }
    switch (EVP_PKEY_get_bits(held))
    {
    case 2048:
        this->keyType = KeyPairType::RSA_2048;
        break;
    case 4096:
        this->keyType = KeyPairType::RSA_4096;
        break;
    default:
        break;
    }
}

void KeyPair::InitSslContext(SSL_CTX* context) const
{
    // OpenSSL dereferences the context unchecked.
    if (context == nullptr)
    {
        throw ArgumentNullException("context");
    }
    if (SSL_CTX_use_PrivateKey(context, this->key.Get()) != 1)
    {
        throw InvalidOperationException(
            "Initiliasing the SSL_CTX with the private key failed with: {0}", OpenSslError::GetErrorMessage());
    }
}

} // namespace Kiv::System::Commons::Security
