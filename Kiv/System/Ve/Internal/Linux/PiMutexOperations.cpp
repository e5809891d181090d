#include "Kiv/System/Ve/Internal/Linux/PiMutexOperations.hpp"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <iostream>

#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/Internal/Linux/ClockLockAnnotations.hpp"
#include "Kiv/System/Ve/Internal/Linux/ErrorText.hpp"
#include "Kiv/System/Ve/Internal/Linux/TimeoutConversion.hpp"

#ifndef FUTEX_LOCK_PI2
#define FUTEX_LOCK_PI2 13
#endif

namespace Kiv::System::Ve::Internal::Linux
{

void PiMutexOperations::Init(pthread_mutex_t& mutex, pthread_mutexattr_t& attributes, bool recursive,
                             int processSharing)
{
    int result = pthread_mutexattr_init(&attributes);
    if (result != 0)
    {
        throw Exceptions::VeException("{0}: Could not initialize mutex attribute: {1}", "Init", ErrorText(result));
    }

    auto fail = [&attributes](const char* format, int errorNumber)
    {
        pthread_mutexattr_destroy(&attributes);
        throw Exceptions::VeException(format, "Init", ErrorText(errorNumber));
    };

    result = pthread_mutexattr_settype(&attributes, recursive ? PTHREAD_MUTEX_RECURSIVE : PTHREAD_MUTEX_NORMAL);
    if (result != 0)
    {
        fail("{0}: Could not set the mutex type: {1}", result);
    }
    result = pthread_mutexattr_setpshared(&attributes, processSharing);
    if (result != 0)
    {
        fail("{0}: Could not set shared-flag on mutex attribute: {1}", result);
    }
    // A process that dies holding a shared mutex must not block the others
    // for ever: the next owner is told and repairs it.
    if (processSharing == PTHREAD_PROCESS_SHARED)
    {
        result = pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
        if (result != 0)
        {
            fail("{0}: Could not make the mutex robust: {1}", result);
        }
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

bool PiMutexOperations::IsRecursive(const pthread_mutexattr_t& attributes)
{
    int type = 0;
    const int result = pthread_mutexattr_gettype(&attributes, &type);
    if (result != 0)
    {
        throw Exceptions::VeException("{0}: Could not query mutex type: {1}", "IsRecursive", ErrorText(result));
    }
    return type == PTHREAD_MUTEX_RECURSIVE;
}

bool PiMutexOperations::RecoverFromDeadOwner(pthread_mutex_t& mutex, int& result, const char* objectName)
{
    if (result != EOWNERDEAD)
    {
        return false;
    }
    // The mutex is ours now, but whatever it guards may be half changed: the
    // owner is told, and the mutex is marked usable again so that the next
    // unlock does not leave it unusable for good.
    result = pthread_mutex_consistent(&mutex);
    if (result == 0)
    {
        std::cerr << "ERROR: " << objectName
                  << ": The process holding the mutex ended without releasing it; it was taken over and marked "
                     "consistent."
                  << std::endl;
    }
    return true;
}

void PiMutexOperations::Lock(pthread_mutex_t& mutex, const char* objectName)
{
    int result = pthread_mutex_lock(&mutex);
    RecoverFromDeadOwner(mutex, result, objectName);
    if (result != 0)
    {
        throw Exceptions::VeException("{0}: Mutex could not be locked: {1}", "Lock", ErrorText(result));
    }
}

bool PiMutexOperations::TryLock(pthread_mutex_t& mutex, const char* objectName)
{
    int result = pthread_mutex_trylock(&mutex);
    RecoverFromDeadOwner(mutex, result, objectName);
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

std::int32_t PiMutexOperations::TimedLock(pthread_mutex_t& mutex, std::uint32_t timeoutMs, const char* objectName)
{
    timespec deadline{};
    int result;
    if (KernelSupportsMonotonicPiLock())
    {
        TimeoutConversion::Convert(timeoutMs, deadline, TimeoutConversion::ClockId::Monotonic);
        ClockLockAnnotations::BeforeTimedLock(&mutex, false);
        result = pthread_mutex_clocklock(&mutex, CLOCK_MONOTONIC, &deadline);
        // A dead owner's mutex is taken as well (EOWNERDEAD).
        ClockLockAnnotations::AfterTimedLock(&mutex, false, result == 0 || result == EOWNERDEAD);
    }
    else
    {
        // Without the kernel's help the C library cannot serve
        // pthread_mutex_clocklock for this kind of mutex.
        TimeoutConversion::Convert(timeoutMs, deadline, TimeoutConversion::ClockId::Realtime);
        result = pthread_mutex_timedlock(&mutex, &deadline);
    }
    RecoverFromDeadOwner(mutex, result, objectName);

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

void PiMutexOperations::Unlock(pthread_mutex_t& mutex)
{
    const int result = pthread_mutex_unlock(&mutex);
    if (result != 0)
    {
        throw Exceptions::VeException("{0}: Mutex could not be unlocked: {1}", "Unlock", ErrorText(result));
    }
}

bool PiMutexOperations::KernelSupportsMonotonicPiLock()
{
    static const bool supported = []
    {
        // An uncontended lock of a private word that nobody else sees: the
        // kernel only stores our thread id in it, so the word can be dropped.
        int word = 0;
        return syscall(SYS_futex, &word, FUTEX_LOCK_PI2 | FUTEX_PRIVATE_FLAG, 0, nullptr, nullptr, 0) == 0;
    }();
    return supported;
}

} // namespace Kiv::System::Ve::Internal::Linux
