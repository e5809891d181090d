#include "Kiv/System/Commons/Security/Internal/OpenSslX509Store.hpp"

#include "Kiv/System/Commons/OutOfMemoryException.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslError.hpp"

#include <openssl/x509_vfy.h>

namespace Kiv::System::Commons::Security::Internal
{

OpenSslX509Store::OpenSslX509Store()
    : store(X509_STORE_new())
{
    if (this->store == nullptr)
    {
        throw OutOfMemoryException("X509_STORE_new failed (out of memory){0}", OpenSslError::GetErrorMessage());
    }
}

OpenSslX509Store::~OpenSslX509Store()
{
    X509_STORE_free(this->store);
}

int OpenSslX509Store::addCert(X509* certificate)
{
    return X509_STORE_add_cert(this->store, certificate);
}

} // namespace Kiv::System::Commons::Security::Internal
