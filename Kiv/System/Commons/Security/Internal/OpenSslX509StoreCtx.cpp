#include "Kiv/System/Commons/Security/Internal/OpenSslX509StoreCtx.hpp"

#include "Kiv/System/Commons/OutOfMemoryException.hpp"

#include <openssl/x509_vfy.h>

namespace Kiv::System::Commons::Security::Internal
{

OpenSslX509StoreCtx::OpenSslX509StoreCtx()
    : context(X509_STORE_CTX_new())
{
    if (this->context == nullptr)
    {
        throw OutOfMemoryException("X509_STORE_CTX_new failed (out of memory)");
    }
}

OpenSslX509StoreCtx::~OpenSslX509StoreCtx()
{
    X509_STORE_CTX_free(this->context);
}

} // namespace Kiv::System::Commons::Security::Internal
