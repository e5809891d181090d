#pragma once

#include <openssl/x509.h>
#include <openssl/types.h>

namespace Kiv::System::Commons::Security::Internal
{

// Owns a stack of certificates and every element in it. Elements go in as
// duplicates, so callers keep what they pass.
class OpenSslX509Stack
{
public:
    // OutOfMemoryException when OpenSSL gives none.
    OpenSslX509Stack();
    ~OpenSslX509Stack();

    OpenSslX509Stack(const OpenSslX509Stack&) = delete;
    OpenSslX509Stack& operator=(const OpenSslX509Stack&) = delete;

    STACK_OF(X509)* Get() const noexcept
    {
        return this->stack;
    }

    // Pushes a duplicate; the new element count, 0 when nothing was added
    // (null argument, no memory).
    int AddCertificate(const X509* certificate);

private:
    STACK_OF(X509)* stack = nullptr;
};

} // namespace Kiv::System::Commons::Security::Internal
