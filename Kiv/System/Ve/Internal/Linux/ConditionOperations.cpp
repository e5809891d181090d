#include "Kiv/System/Ve/Internal/Linux/ConditionOperations.hpp"

#include <cerrno>

#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/Internal/Linux/ErrorText.hpp"
#include "Kiv/System/Ve/Internal/Linux/PiMutexOperations.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

void ConditionOperations::InitMonotonicAttributes(pthread_condattr_t& attributes, int processSharing,
                                                  const char* sharingFailure)
{
    if (pthread_condattr_init(&attributes) != 0)
    {
        throw Exceptions::VeException("Could not initialize condition variable attribute.");
    }
    if (pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC) != 0)
    {
        pthread_condattr_destroy(&attributes);
        throw Exceptions::VeException("Could not set MONOTONIC clock as reference for condition variable.");
    }
    if (pthread_condattr_setpshared(&attributes, processSharing) != 0)
    {
        pthread_condattr_destroy(&attributes);
        throw Exceptions::VeException(sharingFailure);
    }
}

void ConditionOperations::Wait(pthread_cond_t& condition, pthread_mutex_t& mutex)
{
    int result = pthread_cond_wait(&condition, &mutex);
    // The wait re-takes the mutex: its owner may have died meanwhile.
    PiMutexOperations::RecoverFromDeadOwner(mutex, result, "process-shared condition variable");
    if (result != 0)
    {
        throw Exceptions::VeException(ErrorText(result));
    }
}

bool ConditionOperations::WaitUntil(pthread_cond_t& condition, pthread_mutex_t& mutex, const timespec& absoluteTime)
{
    int result = pthread_cond_timedwait(&condition, &mutex, &absoluteTime);
    PiMutexOperations::RecoverFromDeadOwner(mutex, result, "process-shared condition variable");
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

void ConditionOperations::NotifyOne(pthread_cond_t& condition)
{
    const int result = pthread_cond_signal(&condition);
    if (result != 0)
    {
        throw Exceptions::VeException(ErrorText(result));
    }
}

void ConditionOperations::NotifyAll(pthread_cond_t& condition)
{
    const int result = pthread_cond_broadcast(&condition);
    if (result != 0)
    {
        throw Exceptions::VeException(ErrorText(result));
    }
}

void ConditionOperations::Destroy(pthread_cond_t& condition)
{
    const int result = pthread_cond_destroy(&condition);
    if (result != 0)
    {
        throw Exceptions::VeException(ErrorText(result));
    }
}

} // namespace Kiv::System::Ve::Internal::Linux
