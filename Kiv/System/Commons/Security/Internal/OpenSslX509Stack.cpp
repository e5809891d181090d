#include "Kiv/System/Commons/Security/Internal/OpenSslX509Stack.hpp"

#include "Kiv/System/Commons/OutOfMemoryException.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslError.hpp"

#include <openssl/x509.h>

namespace Kiv::System::Commons::Security::Internal
{

OpenSslX509Stack::OpenSslX509Stack()
    : stack(sk_X509_new_null())
{
    if (this->stack == nullptr)
    {
        throw OutOfMemoryException("sk_X509_new_null (OpenSslX509Stack) failed (out of memory){0}", OpenSslError::GetErrorMessage());
    }
}

OpenSslX509Stack::~OpenSslX509Stack()
{
    sk_X509_pop_free(this->stack, X509_free);
}

int OpenSslX509Stack::AddCertificate(const X509* certificate)
{
    // A null element would be pushed as such and break every later walk over
    // the stack; a duplicate the stack refused would be lost.
    X509* duplicate = certificate != nullptr ? X509_dup(certificate) : nullptr;
    if (duplicate == nullptr)
    {
        return 0;
    }
    const int count = sk_X509_push(this->stack, duplicate);
    if (count <= 0)
    {
        X509_free(duplicate);
        return 0;
    }
    return count;
}

} // namespace Kiv::System::Commons::Security::Internal
