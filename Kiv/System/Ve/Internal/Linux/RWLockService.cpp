#include "Kiv/System/Ve/Internal/Linux/RWLockService.hpp"

#include "Kiv/System/Ve/Internal/Linux/ErrorText.hpp"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <iostream>

#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/Internal/Linux/ClockLockAnnotations.hpp"
#include "Kiv/System/Ve/Internal/Linux/TimeoutConversion.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

RWLockService::RWLockService() : RWLockServiceBase("RWLockService", ServiceType::RWLockService, true)
{
    const int result = pthread_rwlock_init(&lock, nullptr);
    if (result != 0)
    {
        throw Exceptions::VeException("Could not initialize rw-lock. Error {0} ({1}).", ErrorText(result), result);
    }
    isInitialized = true;
}

RWLockService::~RWLockService()
{
    try
    {
        Destroy();
    }
    catch (const Kiv::Exception& e)
    {
        std::cerr << "WARN: " << GetObjectName().c_str() << ": " << e.GetMessage().c_str() << std::endl;
    }
}

void RWLockService::Destroy()
{
    if (!isInitialized)
    {
        return;
    }
    const int result = pthread_rwlock_destroy(&lock);
    if (result != 0)
    {
        throw Exceptions::VeException("Could not destroy rw-lock. Error {0} ({1}).", ErrorText(result), result);
    }
    isInitialized = false;
}

void RWLockService::AcquireReadLock()
{
    const int result = pthread_rwlock_rdlock(&lock);
    if (result != 0)
    {
        throw Exceptions::VeException("Could not acquire read-lock. Error {0} ({1}).", ErrorText(result), result);
    }
}

void RWLockService::AcquireWriteLock()
{
    const int result = pthread_rwlock_wrlock(&lock);
    if (result != 0)
    {
        throw Exceptions::VeException("Could not acquire write-lock. Error {0} ({1}).", ErrorText(result), result);
    }
}

void RWLockService::ReleaseReadLock()
{
    Unlock();
}

void RWLockService::ReleaseWriteLock()
{
    Unlock();
}

void RWLockService::Unlock()
{
    const int result = pthread_rwlock_unlock(&lock);
    if (result != 0)
    {
        throw Exceptions::VeException("Could not unlock read-write-lock. Error {0} ({1}).", ErrorText(result),
                                      result);
    }
}

bool RWLockService::TryAcquireReadLock()
{
    const int result = pthread_rwlock_tryrdlock(&lock);
    if (result == 0)
    {
        return true;
    }
    if (result == EBUSY)
    {
        return false;
    }
    throw Exceptions::VeException("Could not acquire read-lock. Error {0} ({1}).", ErrorText(result), result);
}

bool RWLockService::TryAcquireWriteLock()
{
    const int result = pthread_rwlock_trywrlock(&lock);
    if (result == 0)
    {
        return true;
    }
    if (result == EBUSY)
    {
        return false;
    }
    throw Exceptions::VeException("Could not acquire write-lock. Error {0} ({1}).", ErrorText(result), result);
}

bool RWLockService::TimedAcquireReadLock(std::uint32_t timeoutMs)
{
    timespec deadline{};
    TimeoutConversion::Convert(timeoutMs, deadline, TimeoutConversion::ClockId::Monotonic);
    ClockLockAnnotations::BeforeTimedLock(&lock, true);
    const int result = pthread_rwlock_clockrdlock(&lock, CLOCK_MONOTONIC, &deadline);
    ClockLockAnnotations::AfterTimedLock(&lock, true, result == 0);
    if (result == 0)
    {
        return true;
    }
    if (result == ETIMEDOUT)
    {
        return false;
    }
    throw Exceptions::VeException("{0}: Mutex could not be timelocked: {1}", "TimedAcquireReadLock",
                                  ErrorText(result));
}

bool RWLockService::TimedAcquireWriteLock(std::uint32_t timeoutMs)
{
    timespec deadline{};
    TimeoutConversion::Convert(timeoutMs, deadline, TimeoutConversion::ClockId::Monotonic);
    ClockLockAnnotations::BeforeTimedLock(&lock, false);
    const int result = pthread_rwlock_clockwrlock(&lock, CLOCK_MONOTONIC, &deadline);
    ClockLockAnnotations::AfterTimedLock(&lock, false, result == 0);
    if (result == 0)
    {
        return true;
    }
    if (result == ETIMEDOUT)
    {
        return false;
    }
    throw Exceptions::VeException("{0}: Mutex could not be timelocked: {1}", "TimedAcquireWriteLock",
                                  ErrorText(result));
}

} // namespace Kiv::System::Ve::Internal::Linux
