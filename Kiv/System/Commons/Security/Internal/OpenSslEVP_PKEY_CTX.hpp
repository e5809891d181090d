#pragma once

#include <openssl/types.h>

namespace Kiv::System::Commons::Security::Internal
{

// Owns one key algorithm context.
class OpenSslEVP_PKEY_CTX
{
public:
    // A context for the key type (EVP_PKEY_RSA, ...), without engine;
    // OutOfMemoryException when OpenSSL gives none.
    explicit OpenSslEVP_PKEY_CTX(int keyType);
    ~OpenSslEVP_PKEY_CTX();

    OpenSslEVP_PKEY_CTX(const OpenSslEVP_PKEY_CTX&) = delete;
    OpenSslEVP_PKEY_CTX& operator=(const OpenSslEVP_PKEY_CTX&) = delete;

    // Frees the held context and takes ownership of the given one.
    OpenSslEVP_PKEY_CTX& operator=(evp_pkey_ctx_st* context) noexcept;

    EVP_PKEY_CTX* Get() const noexcept
    {
        return this->context;
    }

private:
    EVP_PKEY_CTX* context = nullptr;
};

} // namespace Kiv::System::Commons::Security::Internal
