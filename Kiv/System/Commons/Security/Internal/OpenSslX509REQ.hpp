#pragma once

#include <openssl/x509.h>

namespace Kiv::System::Commons::Security::Internal
{

// Owns one certificate signing request.
class OpenSslX509REQ
{
public:
    // OutOfMemoryException when OpenSSL gives none.
    OpenSslX509REQ();
    ~OpenSslX509REQ();

    OpenSslX509REQ(const OpenSslX509REQ&) = delete;
    OpenSslX509REQ& operator=(const OpenSslX509REQ&) = delete;

    X509_REQ* Get() const noexcept
    {
        return this->request;
    }

private:
    X509_REQ* request = nullptr;
};

} // namespace Kiv::System::Commons::Security::Internal
