#pragma once

#include <openssl/types.h>

namespace Kiv::System::Commons::Security::Internal
{

// Owns one digest context.
class OpenSslEVP_MD_CTX
{
public:
    // OutOfMemoryException when OpenSSL gives none.
    OpenSslEVP_MD_CTX();
    ~OpenSslEVP_MD_CTX();

    OpenSslEVP_MD_CTX(const OpenSslEVP_MD_CTX&) = delete;
    OpenSslEVP_MD_CTX& operator=(const OpenSslEVP_MD_CTX&) = delete;

    // Frees the held context and takes ownership of the given one.
    OpenSslEVP_MD_CTX& operator=(evp_md_ctx_st* context) noexcept;

    EVP_MD_CTX* Get() const noexcept
    {
        return this->context;
    }

private:
    EVP_MD_CTX* context = nullptr;
};

} // namespace Kiv::System::Commons::Security::Internal
