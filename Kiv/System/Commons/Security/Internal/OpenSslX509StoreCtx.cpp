#include "Kiv/System/Commons/Security/Internal/OpenSslX509StoreCtx.hpp"

#include "Kiv/System/Commons/OutOfMemoryException.hpp"
#include "Kiv/System/Commons/Security/Certificate.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslX509Stack.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslX509Store.hpp"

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

int OpenSslX509StoreCtx::Init(
    const OpenSslX509Store& store, const Certificate& certificate, const OpenSslX509Stack& untrusted)
{
    X509_STORE_CTX_cleanup(this->context);
    return X509_STORE_CTX_init(this->context, store.Get(), certificate.GetX509(), untrusted.Get());
}

} // namespace Kiv::System::Commons::Security::Internal
