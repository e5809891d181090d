#include "Kiv/System/Commons/Security/Internal/OpenSslEVP_MD_CTX.hpp"

#include "Kiv/System/Commons/OutOfMemoryException.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslError.hpp"

#include <openssl/evp.h>

namespace Kiv::System::Commons::Security::Internal
{

OpenSslEVP_MD_CTX::OpenSslEVP_MD_CTX()
    : context(EVP_MD_CTX_new())
{
    if (this->context == nullptr)
    {
        throw OutOfMemoryException("EVP_MD_CTX_new failed (out of memory){0}", OpenSslError::GetErrorMessage());
    }
}

OpenSslEVP_MD_CTX::~OpenSslEVP_MD_CTX()
{
    EVP_MD_CTX_free(this->context);
}

OpenSslEVP_MD_CTX& OpenSslEVP_MD_CTX::operator=(evp_md_ctx_st* context) noexcept
{
    if (context != this->context)
    {
        EVP_MD_CTX_free(this->context);
        this->context = context;
    }
    return *this;
}

} // namespace Kiv::System::Commons::Security::Internal
