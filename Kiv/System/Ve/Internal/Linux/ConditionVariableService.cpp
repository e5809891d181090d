#include "Kiv/System/Ve/Internal/Linux/ConditionVariableService.hpp"

#include "Kiv/System/Ve/Internal/Linux/ErrorText.hpp"

#include <cerrno>
#include <cstring>
#include <iostream>

#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/Internal/Linux/MutexService.hpp"
#include "Kiv/System/Ve/Internal/Linux/TimeoutConversion.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

namespace
{

pthread_mutex_t* NativeMutexOf(IMutexService& mutex)
{
    return dynamic_cast<MutexService&>(mutex).GetNativeHandle();
}

} // namespace

ConditionVariableService::ConditionVariableService()
    : CondVariableServiceBase("CondVariableService", ServiceType::ConditionVariable, true)
{
    pthread_condattr_t attributes;
    if (pthread_condattr_init(&attributes) != 0)
    {
        throw Exceptions::VeException("Could not initialize condition variable attribute.");
    }
    // Time-outs on the monotonic clock: setting the wall clock must not
    // shorten or stretch a wait.
    if (pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC) != 0)
    {
        pthread_condattr_destroy(&attributes);
        throw Exceptions::VeException("Could not set MONOTONIC clock as reference for condition variable.");
    }
    if (pthread_condattr_setpshared(&attributes, PTHREAD_PROCESS_PRIVATE) != 0)
    {
        pthread_condattr_destroy(&attributes);
        throw Exceptions::VeException("Could not mark event as process private only.");
    }
    const int initResult = pthread_cond_init(&condition, &attributes);
    if (initResult != 0)
    {
        pthread_condattr_destroy(&attributes);
        throw Exceptions::VeException(ErrorText(initResult));
    }
    if (pthread_condattr_destroy(&attributes) != 0)
    {
        pthread_cond_destroy(&condition);
        throw Exceptions::VeException("Could not destroy condition variable attribute.");
    }
    isInitialized = true;
}

ConditionVariableService::~ConditionVariableService()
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

void ConditionVariableService::Destroy()
{
    if (!isInitialized)
    {
        return;
    }
    const int result = pthread_cond_destroy(&condition);
    if (result != 0)
    {
        throw Exceptions::VeException(ErrorText(result));
    }
    isInitialized = false;
}

void ConditionVariableService::NotifyOne()
{
    const int result = pthread_cond_signal(&condition);
    if (result != 0)
    {
        throw Exceptions::VeException(ErrorText(result));
    }
}

void ConditionVariableService::NotifyAll()
{
    const int result = pthread_cond_broadcast(&condition);
    if (result != 0)
    {
        throw Exceptions::VeException(ErrorText(result));
    }
}

void ConditionVariableService::WaitInternal(IMutexService& mutex)
{
    pthread_mutex_t* native = NativeMutexOf(mutex);
    const int result = pthread_cond_wait(&condition, native);
    if (result != 0)
    {
        throw Exceptions::VeException(ErrorText(result));
    }
}

bool ConditionVariableService::WaitForInternal(IMutexService& mutex, std::uint32_t timeoutMs)
{
    // Checked before the deadline is taken, so a wrong mutex costs no clock read.
    NativeMutexOf(mutex);
    timespec deadline{};
    TimeoutConversion::Convert(timeoutMs, deadline, TimeoutConversion::ClockId::Monotonic);
    return WaitUntilInternal(mutex, deadline);
}

bool ConditionVariableService::WaitUntilInternal(IMutexService& mutex, Deadline deadline)
{
    std::int64_t nanoseconds = deadline.time_since_epoch().count();
    // A deadline before the clock's start has passed already. Waiting until the
    // start instead keeps the time-out independent of how the C library treats
    // negative times and of the width of time_t.
    if (nanoseconds < 0)
    {
        nanoseconds = 0;
    }
    timespec absoluteTime{};
    TimeoutConversion::NsAbsoluteToTimespec(nanoseconds, absoluteTime);
    return WaitUntilInternal(mutex, absoluteTime);
}

bool ConditionVariableService::WaitUntilInternal(IMutexService& mutex, const timespec& absoluteTime)
{
    pthread_mutex_t* native = NativeMutexOf(mutex);
    const int result = pthread_cond_timedwait(&condition, native, &absoluteTime);
    if (result == 0)
    {
        return true;
    }
    if (result == ETIMEDOUT)
    {
        return false;
    }
    throw Exceptions::VeException(ErrorText(result));
}

} // namespace Kiv::System::Ve::Internal::Linux
