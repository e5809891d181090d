#include "Kiv/System/Ve/Internal/Linux/MutexService.hpp"

#include "Kiv/System/Ve/Internal/Linux/ErrorText.hpp"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/Internal/Linux/TimeoutConversion.hpp"

#ifndef FUTEX_LOCK_PI2
#define FUTEX_LOCK_PI2 13
#endif

#if defined(__SANITIZE_THREAD__)
#define KIV_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KIV_THREAD_SANITIZER 1
#endif
#endif
#if defined(KIV_THREAD_SANITIZER)
#include <sanitizer/tsan_interface.h>
#endif

namespace Kiv::System::Ve::Internal::Linux
{

namespace
{

// Timed waits on a priority-inheritance mutex can follow the monotonic clock
// only when the kernel has FUTEX_LOCK_PI2 (Linux 5.14). Without it the C
// library cannot serve pthread_mutex_clocklock for such a mutex, so the wait
// falls back to a deadline on the real-time clock.
bool KernelSupportsMonotonicPiLock()
{
    static const bool supported = []
    {
        // An uncontended lock of a private word that nobody else sees: the
        // kernel only stores our thread id in it, so the word can be dropped.
        int word = 0;
        long result = syscall(SYS_futex, &word, FUTEX_LOCK_PI2 | FUTEX_PRIVATE_FLAG, 0, nullptr, nullptr, 0);
        return result == 0;
    }();
    return supported;
}

// pthread_mutex_clocklock is not intercepted by every ThreadSanitizer
// runtime; without these annotations it would not see the lock taken.
void BeforeClockLock([[maybe_unused]] pthread_mutex_t* mutex)
{
#if defined(KIV_THREAD_SANITIZER)
    __tsan_mutex_pre_lock(mutex, __tsan_mutex_try_lock);
#endif
}

void AfterClockLock([[maybe_unused]] pthread_mutex_t* mutex, [[maybe_unused]] bool locked)
{
#if defined(KIV_THREAD_SANITIZER)
    __tsan_mutex_post_lock(mutex, locked ? __tsan_mutex_try_lock : __tsan_mutex_try_lock | __tsan_mutex_try_lock_failed,
                           0);
#endif
}

} // namespace

MutexService::MutexService(bool recursive, Shared shared, bool isRegistered)
    : MutexServiceBase("MutexService", ServiceType::Mutex, isRegistered)
{
    this->Init(recursive, shared);
}

MutexService::~MutexService()
{
    try
    {
        this->Destroy();
    }
    catch (...)
    {
        // Destroying a mutex that is still held is a caller error that a
        // destructor cannot report.
    }
}

void MutexService::Init(bool recursive, Shared shared)
{
    int result = pthread_mutexattr_init(&this->attributes);
    if (result != 0)
    {
        throw Exceptions::VeException("{0}: Could not initialize mutex attribute: {1}", "Init", ErrorText(result));
    }

    // Until the mutex exists, a failure must release the attributes here: the
    // destructor does not run for an object whose constructor throws.
    auto fail = [this](const char* format, int errorNumber)
    {
        pthread_mutexattr_destroy(&this->attributes);
        throw Exceptions::VeException(format, "Init", ErrorText(errorNumber));
    };

    result = pthread_mutexattr_settype(&this->attributes, recursive ? PTHREAD_MUTEX_RECURSIVE : PTHREAD_MUTEX_NORMAL);
    if (result != 0)
    {
        fail("{0}: Could not set the mutex type: {1}", result);
    }
    result = pthread_mutexattr_setpshared(
        &this->attributes, shared == Shared::ProcessShared ? PTHREAD_PROCESS_SHARED : PTHREAD_PROCESS_PRIVATE);
    if (result != 0)
    {
        fail("{0}: Could not set shared-flag on mutex attribute: {1}", result);
    }
    result = pthread_mutexattr_setprotocol(&this->attributes, PTHREAD_PRIO_INHERIT);
    if (result != 0)
    {
        fail("{0}: Could not update the protocol information for the mutex: {1}", result);
    }
    result = pthread_mutex_init(&this->mutex, &this->attributes);
    if (result != 0)
    {
        fail("{0}: Mutex could not be initiated: {1}", result);
    }
    this->isInitialized = true;
}

void MutexService::Destroy()
{
    if (!this->isInitialized)
    {
        return;
    }
    this->isInitialized = false;

    int attributeResult = pthread_mutexattr_destroy(&this->attributes);
    int mutexResult = pthread_mutex_destroy(&this->mutex);
    if (attributeResult != 0)
    {
        throw Exceptions::VeException("{0}: Could not destroy mutex attribute: {1}", "Destroy",
                                      ErrorText(attributeResult));
    }
    if (mutexResult != 0)
    {
        throw Exceptions::VeException("{0}: Mutex could not be destroyed: {1}", "Destroy", ErrorText(mutexResult));
    }
}

bool MutexService::IsRecursive()
{
    int type = 0;
    int result = pthread_mutexattr_gettype(&this->attributes, &type);
    if (result != 0)
    {
        throw Exceptions::VeException("{0}: Could not query mutex type: {1}", "IsRecursive", ErrorText(result));
    }
    return type == PTHREAD_MUTEX_RECURSIVE;
}

void MutexService::Lock()
{
    int result = pthread_mutex_lock(&this->mutex);
    if (result != 0)
    {
        throw Exceptions::VeException("{0}: Mutex could not be locked: {1}", "Lock", ErrorText(result));
    }
}

std::int32_t MutexService::TimedLock(std::uint32_t timeoutMs)
{
    timespec deadline{};
    int result;
    if (KernelSupportsMonotonicPiLock())
    {
        TimeoutConversion::Convert(timeoutMs, deadline, TimeoutConversion::ClockId::Monotonic);
        BeforeClockLock(&this->mutex);
        result = pthread_mutex_clocklock(&this->mutex, CLOCK_MONOTONIC, &deadline);
        AfterClockLock(&this->mutex, result == 0);
    }
    else
    {
        TimeoutConversion::Convert(timeoutMs, deadline, TimeoutConversion::ClockId::Realtime);
        result = pthread_mutex_timedlock(&this->mutex, &deadline);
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

bool MutexService::TryLock()
{
    int result = pthread_mutex_trylock(&this->mutex);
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

void MutexService::Unlock()
{
    int result = pthread_mutex_unlock(&this->mutex);
    if (result != 0)
    {
        throw Exceptions::VeException("{0}: Mutex could not be unlocked: {1}", "Unlock", ErrorText(result));
    }
}

pthread_mutex_t* MutexService::GetNativeHandle()
{
    return &this->mutex;
}

} // namespace Kiv::System::Ve::Internal::Linux
