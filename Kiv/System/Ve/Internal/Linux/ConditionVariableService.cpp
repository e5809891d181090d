#include "Kiv/System/Ve/Internal/Linux/ConditionVariableService.hpp"

#include "Kiv/System/Ve/Internal/Linux/ErrorText.hpp"

#include <cerrno>
#include <cstring>
#include <iostream>

#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/Internal/Linux/ConditionOperations.hpp"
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
    ConditionOperations::InitMonotonicAttributes(attributes, PTHREAD_PROCESS_PRIVATE,
                                                 "Could not mark event as process private only.");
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
    ConditionOperations::Destroy(condition);
    isInitialized = false;
}

void ConditionVariableService::NotifyOne()
{
    ConditionOperations::NotifyOne(condition);
}

void ConditionVariableService::NotifyAll()
{
    ConditionOperations::NotifyAll(condition);
}

void ConditionVariableService::WaitInternal(IMutexService& mutex)
{
    ConditionOperations::Wait(condition, *NativeMutexOf(mutex));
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
    return ConditionOperations::WaitUntil(condition, *NativeMutexOf(mutex), absoluteTime);
}

} // namespace Kiv::System::Ve::Internal::Linux
