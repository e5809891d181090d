#pragma once

#include <openssl/types.h>

namespace Kiv::System::Commons::Security
{
class Certificate;
}

namespace Kiv::System::Commons::Security::Internal
{

class OpenSslX509Stack;
class OpenSslX509Store;

// Owns one chain verification context.
class OpenSslX509StoreCtx
{
public:
    // OutOfMemoryException when OpenSSL gives none.
    OpenSslX509StoreCtx();
    ~OpenSslX509StoreCtx();

    OpenSslX509StoreCtx(const OpenSslX509StoreCtx&) = delete;
    OpenSslX509StoreCtx& operator=(const OpenSslX509StoreCtx&) = delete;

    X509_STORE_CTX* Get() const noexcept
    {
        return this->context;
    }

    // Prepares the context to verify the certificate against the store with
    // the stack as untrusted chain; a context can be prepared again. None of
    // the three is taken over: they must outlive the verification. OpenSSL's
    // result (1 on success).
    int Init(const OpenSslX509Store& store, const Certificate& certificate, const OpenSslX509Stack& untrusted);

private:
    X509_STORE_CTX* context = nullptr;
};

} // namespace Kiv::System::Commons::Security::Internal
