#pragma once

#include <openssl/types.h>

namespace Kiv::System::Commons::Security::Internal
{

// Owns one certificate store of chain verification.
class OpenSslX509Store
{
public:
    // OutOfMemoryException when OpenSSL gives none.
    OpenSslX509Store();
    ~OpenSslX509Store();

    OpenSslX509Store(const OpenSslX509Store&) = delete;
    OpenSslX509Store& operator=(const OpenSslX509Store&) = delete;

    X509_STORE* Get() const noexcept
    {
        return this->store;
    }

    // The store keeps its own reference; OpenSSL's result (1 on success).
    int addCert(X509* certificate);

private:
    X509_STORE* store = nullptr;
};

} // namespace Kiv::System::Commons::Security::Internal
