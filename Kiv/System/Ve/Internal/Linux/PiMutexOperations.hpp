#pragma once

#include <pthread.h>

#include <cstdint>

namespace Kiv::System::Ve::Internal::Linux
{

// The calls on a POSIX priority-inheritance mutex that the process-private
// mutex service and the process-shared mutex have in common, so that both
// time their locks and word their failures the same way. Every failure throws
// VeException "<operation>: <what failed>: <C library's error text>".
class PiMutexOperations
{
public:
    PiMutexOperations() = delete;

    // Sets up the attributes (type, sharing, priority inheritance) and the
    // mutex. On failure the attributes are released again: an object whose
    // constructor throws gets no destructor to do it.
    static void Init(pthread_mutex_t& mutex, pthread_mutexattr_t& attributes, bool recursive, int processSharing);
    static bool IsRecursive(const pthread_mutexattr_t& attributes);

    // A process-shared mutex is robust: when its owner died holding it, the
    // next lock takes it over, marks it consistent and reports that on
    // standard error with objectName.
    static void Lock(pthread_mutex_t& mutex, const char* objectName);
    // False when another thread holds the mutex.
    static bool TryLock(pthread_mutex_t& mutex, const char* objectName);
    // 0 when the mutex was taken, -1 when timeoutMs passed first. Waits on the
    // monotonic clock where the kernel can do that for a priority-inheritance
    // mutex, else on the real-time clock.
    static std::int32_t TimedLock(pthread_mutex_t& mutex, std::uint32_t timeoutMs, const char* objectName);
    // For a result of EOWNERDEAD (the caller now holds the mutex): marks the
    // mutex consistent, reports it and sets result to that of the marking.
    // True when the result was EOWNERDEAD.
    static bool RecoverFromDeadOwner(pthread_mutex_t& mutex, int& result, const char* objectName);
    static void Unlock(pthread_mutex_t& mutex);

    // Timed waits on a priority-inheritance mutex can follow the monotonic
    // clock only when the kernel has FUTEX_LOCK_PI2 (Linux 5.14). Probed once.
    static bool KernelSupportsMonotonicPiLock();
};

} // namespace Kiv::System::Ve::Internal::Linux
