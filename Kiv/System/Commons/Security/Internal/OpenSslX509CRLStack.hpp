#pragma once

#include <openssl/x509.h>
#include <openssl/types.h>

namespace Kiv::System::Commons::Security::Internal
{

// Owns a stack of revocation lists and every element in it. Elements go in as
// duplicates, so callers keep what they pass.
class OpenSslX509CRLStack
{
public:
    // OutOfMemoryException when OpenSSL gives none.
    OpenSslX509CRLStack();
    ~OpenSslX509CRLStack();

    OpenSslX509CRLStack(const OpenSslX509CRLStack&) = delete;
    OpenSslX509CRLStack& operator=(const OpenSslX509CRLStack&) = delete;

    STACK_OF(X509_CRL)* Get() const noexcept
    {
        return this->stack;
    }

    // Pushes a duplicate; the new element count, 0 when nothing was added
    // (null argument, no memory).
    int AddCRL(const X509_CRL* crl);

private:
    STACK_OF(X509_CRL)* stack = nullptr;
};

} // namespace Kiv::System::Commons::Security::Internal
