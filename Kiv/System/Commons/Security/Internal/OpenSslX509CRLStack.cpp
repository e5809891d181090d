#include "Kiv/System/Commons/Security/Internal/OpenSslX509CRLStack.hpp"

#include "Kiv/System/Commons/OutOfMemoryException.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslError.hpp"

#include <openssl/x509.h>

namespace Kiv::System::Commons::Security::Internal
{

OpenSslX509CRLStack::OpenSslX509CRLStack()
    : stack(sk_X509_CRL_new_null())
{
    if (this->stack == nullptr)
    {
        throw OutOfMemoryException("sk_X509_CRL_new_null (OpenSslX509CRLStack) failed (out of memory){0}", OpenSslError::GetErrorMessage());
    }
}

OpenSslX509CRLStack::~OpenSslX509CRLStack()
{
    sk_X509_CRL_pop_free(this->stack, X509_CRL_free);
}

int OpenSslX509CRLStack::AddCRL(const X509_CRL* crl)
{
    // A null element would be pushed as such and break every later walk over
    // the stack; a duplicate the stack refused would be lost.
    X509_CRL* duplicate = crl != nullptr ? X509_CRL_dup(crl) : nullptr;
    if (duplicate == nullptr)
    {
        return 0;
    }
    const int count = sk_X509_CRL_push(this->stack, duplicate);
    if (count <= 0)
    {
        X509_CRL_free(duplicate);
        return 0;
    }
    return count;
}

} // namespace Kiv::System::Commons::Security::Internal
