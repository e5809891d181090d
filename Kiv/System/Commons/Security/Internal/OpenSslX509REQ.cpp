#include "Kiv/System/Commons/Security/Internal/OpenSslX509REQ.hpp"

#include "Kiv/System/Commons/OutOfMemoryException.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslError.hpp"

#include <openssl/x509.h>

namespace Kiv::System::Commons::Security::Internal
{

OpenSslX509REQ::OpenSslX509REQ()
    : request(X509_REQ_new())
{
    if (this->request == nullptr)
    {
        throw OutOfMemoryException("X509_REQ_new failed (out of memory){0}", OpenSslError::GetErrorMessage());
    }
}

OpenSslX509REQ::~OpenSslX509REQ()
{
    X509_REQ_free(this->request);
}

} // namespace Kiv::System::Commons::Security::Internal
