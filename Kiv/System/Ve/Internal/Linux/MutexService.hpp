#pragma once

#include <pthread.h>

#include <cstdint>

#include "Kiv/System/Ve/Internal/MutexServiceBase.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

// A POSIX mutex with priority inheritance, recursive or not.
//
// Timed locks wait on the monotonic clock, so setting the wall clock back does
// not stretch them.
class MutexService : public MutexServiceBase
{
public:
    // Whether the mutex may be placed in memory that processes share.
    enum class Shared : std::uint32_t
    {
        ProcessShared = 0,
        ProcessPrivate = 1
    };

    // Objects that a service embeds for its own use (the factory's table lock,
    // a timer's inner lock) pass isRegistered false. Throws VeException when
    // the mutex cannot be set up; no object results then.
    explicit MutexService(bool recursive, Shared shared = Shared::ProcessPrivate, bool isRegistered = true);
    // Destroying a mutex that is still held is a caller error: the failure is
    // dropped, since a destructor cannot pass it on.
    ~MutexService() override;

    MutexService(const MutexService&) = delete;
    MutexService& operator=(const MutexService&) = delete;

    bool IsRecursive() override;
    void Lock() override;
    std::int32_t TimedLock(std::uint32_t timeoutMs) override;
    bool TryLock() override;
    void Unlock() override;

    void Init(bool recursive, Shared shared);
    void Destroy();

    // The POSIX mutex itself, for the condition variables of the layer, which
    // wait on it directly.
    pthread_mutex_t* GetNativeHandle();

private:
    pthread_mutex_t mutex{};
    pthread_mutexattr_t attributes{};
    bool isInitialized = false;
};

} // namespace Kiv::System::Ve::Internal::Linux
