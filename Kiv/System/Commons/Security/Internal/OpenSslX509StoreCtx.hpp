#pragma once

#include <openssl/types.h>

namespace Kiv::System::Commons::Security::Internal
{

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

private:
    X509_STORE_CTX* context = nullptr;
};

} // namespace Kiv::System::Commons::Security::Internal
