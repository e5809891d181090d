#include "Kiv/System/Ve/Internal/Linux/IpcMutexService.hpp"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/Internal/Linux/ErrorText.hpp"
#include "Kiv/System/Ve/Internal/Linux/TimeoutConversion.hpp"

#ifndef FUTEX_LOCK_PI2
#define FUTEX_LOCK_PI2 13
#endif

#if defined(__SANITIZE_THREAD__)
#define KIV_IPC_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KIV_IPC_THREAD_SANITIZER 1
#endif
#endif
#if defined(KIV_IPC_THREAD_SANITIZER)
#include <sanitizer/tsan_interface.h>
#endif

namespace Kiv::System::Ve::Internal::Linux
{

namespace
{

// The C library can time a priority-inheritance lock on the monotonic clock
// only when the kernel has FUTEX_LOCK_PI2 (Linux 5.14).
bool KernelSupportsMonotonicPiLock()
{
    static const bool supported = []
    {
        // An uncontended lock of a private word nobody else sees: the kernel
        // only stores our thread id in it.
        int word = 0;
        return syscall(SYS_futex, &word, FUTEX_LOCK_PI2 | FUTEX_PRIVATE_FLAG, 0, nullptr, nullptr, 0) == 0;
    }();
    return supported;
}

// Not every ThreadSanitizer runtime intercepts pthread_mutex_clocklock.
void BeforeClockLock([[maybe_unused]] pthread_mutex_t* mutex)
{
#if defined(KIV_IPC_THREAD_SANITIZER)
    __tsan_mutex_pre_lock(mutex, __tsan_mutex_try_lock);
#endif
}

void AfterClockLock([[maybe_unused]] pthread_mutex_t* mutex, [[maybe_unused]] bool locked)
{
#if defined(KIV_IPC_THREAD_SANITIZER)
    __tsan_mutex_post_lock(mutex, locked ? __tsan_mutex_try_lock : __tsan_mutex_try_lock | __tsan_mutex_try_lock_failed,
                           0);
#endif
}

} // namespace

void IpcMutexService::Init(bool recursive)
{
    int result = pthread_mutexattr_init(&attributes);
    if (result != 0)
    {
        throw Exceptions::VeException("{0}: Could not initialize mutex attribute: {1}", "Init", ErrorText(result));
    }

    auto fail = [this](const char* format, int error)
    {
        pthread_mutexattr_destroy(&attributes);
        throw Exceptions::VeException(format, "Init", ErrorText(error));
    };

    result = pthread_mutexattr_settype(&attributes, recursive ? PTHREAD_MUTEX_RECURSIVE : PTHREAD_MUTEX_NORMAL);
    if (result != 0)
    {
        fail("{0}: Could not set the mutex type: {1}", result);
    }
    result = pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
    if (result != 0)
    {
        fail("{0}: Could not set shared-flag on mutex attribute: {1}", result);
    }
    result = pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
    if (result != 0)
    {
        fail("{0}: Could not update the protocol information for the mutex: {1}", result);
    }
    result = pthread_mutex_init(&mutex, &attributes);
    if (result != 0)
    {
        fail("{0}: Mutex could not be initiated: {1}", result);
    }
}

void IpcMutexService::Lock()
{
    const int result = pthread_mutex_lock(&mutex);
    if (result != 0)
    {
        throw Exceptions::VeException("{0}: Mutex could not be locked: {1}", "Lock", ErrorText(result));
    }
}

bool IpcMutexService::TryLock()
{
    const int result = pthread_mutex_trylock(&mutex);
    if (result == 0)
    {
        return true;
    }
    if (result == EBUSY)
    {
        return false;
    }
    throw Exceptions::VeException("{0}: Mutex could not be trylocked: {1}", "TryLock", ErrorText(result));
}

std::int32_t IpcMutexService::TimedLock(std::uint32_t timeoutMs)
{
    timespec deadline{};
    int result;
    if (KernelSupportsMonotonicPiLock())
    {
        TimeoutConversion::Convert(timeoutMs, deadline, TimeoutConversion::ClockId::Monotonic);
        BeforeClockLock(&mutex);
        result = pthread_mutex_clocklock(&mutex, CLOCK_MONOTONIC, &deadline);
        AfterClockLock(&mutex, result == 0);
    }
    else
    {
        TimeoutConversion::Convert(timeoutMs, deadline, TimeoutConversion::ClockId::Realtime);
        result = pthread_mutex_timedlock(&mutex, &deadline);
    }

    if (result == 0)
    {
        return 0;
    }
    if (result == ETIMEDOUT)
    {
        return -1;
    }
    throw Exceptions::VeException("{0}: Mutex could not be timelocked: {1}", "TimedLock", ErrorText(result));
}

void IpcMutexService::Unlock()
{
    const int result = pthread_mutex_unlock(&mutex);
    if (result != 0)
    {
        throw Exceptions::VeException("{0}: Mutex could not be unlocked: {1}", "Unlock", ErrorText(result));
    }
}

bool IpcMutexService::IsRecursive() const
{
    int type = 0;
    const int result = pthread_mutexattr_gettype(&attributes, &type);
    if (result != 0)
    {
        throw Exceptions::VeException("{0}: Could not query mutex type: {1}", "IsRecursive", ErrorText(result));
    }
    return type == PTHREAD_MUTEX_RECURSIVE;
}

void IpcMutexService::Destroy()
{
    int result = pthread_mutexattr_destroy(&attributes);
    if (result != 0)
    {
        throw Exceptions::VeException("{0}: Could not destroy mutex attribute: {1}", "Destroy", ErrorText(result));
    }
    result = pthread_mutex_destroy(&mutex);
    if (result != 0)
    {
        throw Exceptions::VeException("{0}: Mutex could not be destroyed: {1}", "Destroy", ErrorText(result));
    }
}

pthread_mutex_t* IpcMutexService::GetNativeHandle()
{
    return &mutex;
}

} // namespace Kiv::System::Ve::Internal::Linux
