#pragma once

#include <pthread.h>

#include <cstdint>

namespace Kiv::System::Ve::Internal::Linux
{

// A mutex with priority inheritance that threads of several processes share.
//
// The object is the POSIX mutex itself: place it in memory that every user
// maps (a shared-memory segment), let exactly one process call Init before any
// use and one process call Destroy when no process uses it any more. It is not
// a service object: no name, no factory, no registration.
//
// The mutex is robust: when a process ends while holding it, the next lock
// (or the end of a condition wait) takes it over, marks it consistent and
// reports that on standard error.
//
// Timed locks wait on the monotonic clock where the kernel can do that for a
// priority-inheritance mutex, so setting the wall clock does not stretch or
// cut them; older kernels fall back to the real-time clock.
class IpcMutexService
{
public:
    // Writes nothing, also as "new (place) IpcMutexService()": building the
    // object over memory where another process has already initialised the
    // mutex leaves that mutex alone. (A defaulted constructor would let
    // value-initialisation zero it.)
    IpcMutexService() noexcept {}
    ~IpcMutexService() = default;

    IpcMutexService(const IpcMutexService&) = delete;
    IpcMutexService& operator=(const IpcMutexService&) = delete;

    // Throws VeException "Init: ..." when a step fails; the attributes are
    // released again then.
    void Init(bool recursive);
    void Lock();
    // False when another thread holds the mutex.
    bool TryLock();
    // 0 when the mutex was taken, -1 when timeoutMs passed first.
    std::int32_t TimedLock(std::uint32_t timeoutMs);
    void Unlock();
    bool IsRecursive() const;
    // Destroys the attributes, then the mutex.
    void Destroy();

    // The POSIX mutex, for the process-shared condition variable.
    pthread_mutex_t* GetNativeHandle();

private:
    pthread_mutex_t mutex;
    pthread_mutexattr_t attributes;
};

} // namespace Kiv::System::Ve::Internal::Linux
