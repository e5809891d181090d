#include "Kiv/System/Commons/Security/Internal/OpenSslEVP_PKEY_CTX.hpp"

#include "Kiv/System/Commons/OutOfMemoryException.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslError.hpp"

#include <openssl/evp.h>

namespace Kiv::System::Commons::Security::Internal
{

OpenSslEVP_PKEY_CTX::OpenSslEVP_PKEY_CTX(int keyType)
    : context(EVP_PKEY_CTX_new_id(keyType, nullptr))
{
    if (this->context == nullptr)
    {
        throw OutOfMemoryException("EVP_PKEY_CTX_new failed (out of memory){0}", OpenSslError::GetErrorMessage());
    }
}

OpenSslEVP_PKEY_CTX::~OpenSslEVP_PKEY_CTX()
{
    EVP_PKEY_CTX_free(this->context);
}

OpenSslEVP_PKEY_CTX& OpenSslEVP_PKEY_CTX::operator=(evp_pkey_ctx_st* context) noexcept
{
    if (context != this->context)
    {
        EVP_PKEY_CTX_free(this->context);
        this->context = context;
    }
    return *this;
}

} // namespace Kiv::System::Commons::Security::Internal
