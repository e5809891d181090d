#include "Kiv/System/Commons/OpenSslAdapter.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Threading/Thread.hpp"

#include <openssl/crypto.h>
#include <openssl/ssl.h>

#include <cstddef>

namespace Kiv::System::Commons
{

OpenSslAdapter::OpenSslAdapter()
{
    const bool initialized =
        OPENSSL_init_ssl(0, nullptr) == 1 &&
        OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr) == 1 &&
        OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr) == 1 &&
        OPENSSL_init_ssl(0, nullptr) == 1;
    if (!initialized)
    {
        throw InvalidOperationException("OpenSSL could not be initialized.");
    }
    // Only the TPM engine needs the dynamic loader, and the engine manager
    // reports when it cannot find that engine: a process without one runs on.
    OPENSSL_init_crypto(OPENSSL_INIT_ENGINE_DYNAMIC, nullptr);
    this->mutexes.emplace_back(true);
}

OpenSslAdapter::~OpenSslAdapter() = default;

} // namespace Kiv::System::Commons

unsigned long OpenSSLIdCallback()
{
    return Kiv::System::Commons::Threading::Thread::GetCurrentThreadId();
}

void OpenSSLMutexLockCallback(int mode, int index, const char* /*file*/, int /*line*/)
{
    using Kiv::System::Commons::OpenSslAdapter;
    // A negative index wraps far beyond the list and is refused by at().
    Kiv::System::Commons::Threading::Mutex& mutex =
        OpenSslAdapter::GetInstance().mutexes.at(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(index)));
    if ((mode & 1) != 0)
    {
        mutex.Lock();
    }
    else
    {
        mutex.Unlock();
    }
}
