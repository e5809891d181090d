#include "Kiv/System/Commons/OpenSslAdapter.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <openssl/crypto.h>

namespace Kiv::System::Commons
{

OpenSslAdapter::OpenSslAdapter()
{
    if (OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CRYPTO_STRINGS | OPENSSL_INIT_ADD_ALL_CIPHERS |
                                OPENSSL_INIT_ADD_ALL_DIGESTS,
                            nullptr) != 1)
    {
        throw InvalidOperationException("OpenSSL could not be initialized.");
    }
}

OpenSslAdapter::~OpenSslAdapter() = default;

} // namespace Kiv::System::Commons
