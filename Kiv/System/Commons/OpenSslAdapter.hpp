#pragma once

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/System/Commons/Threading/Mutex.hpp"

#include <vector>

// Shaped like OpenSSL's former thread-identity and locking callbacks and
// served from the adapter of the current process. Nothing hands them to
// OpenSSL 3; they belong to the library's exported interface.
extern "C"
{
    // Thread::GetCurrentThreadId of the calling thread.
    unsigned long OpenSSLIdCallback();
    // Bit 0 of mode set: locks the adapter's mutex of that index, else
    // unlocks it; file and line are ignored. An index outside the list
    // raises std::out_of_range, no adapter the AppDomain singleton's error.
    void OpenSSLMutexLockCallback(int mode, int index, const char* file, int line);
}

namespace Kiv::System::Commons
{

// Sets up the OpenSSL library once per process: the process's environment
// set-up creates it in the AppDomain before anything uses OpenSSL, and its
// tear-down disposes it.
class OpenSslAdapter : public Kiv::AppDomainSingleton<OpenSslAdapter>
{
public:
    // Raises InvalidOperationException when OpenSSL cannot be initialised,
    // and the Mutex's exception when its one lock cannot be made.
    OpenSslAdapter();
    // OpenSSL releases its global state itself when the process ends; a
    // library may not do it earlier, since others in the process use it too.
    ~OpenSslAdapter();

    OpenSslAdapter(const OpenSslAdapter&) = delete;
    OpenSslAdapter& operator=(const OpenSslAdapter&) = delete;

    // One recursive mutex, fixed after construction.
    std::size_t GetMutexCount() const noexcept
    {
        return this->mutexes.size();
    }

private:
    friend void ::OpenSSLMutexLockCallback(int mode, int index, const char* file, int line);

    std::vector<Threading::Mutex> mutexes;
};

} // namespace Kiv::System::Commons
