#include "Kiv/System/Ve/Internal/Linux/IpcCondVarService.hpp"

#include <cerrno>
#include <cstring>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/Internal/Linux/ErrorText.hpp"
#include "Kiv/System/Ve/Internal/Linux/TimeoutConversion.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

IpcCondVarService::IpcCondVarService()
{
    pthread_condattr_t attributes;
    if (pthread_condattr_init(&attributes) != 0)
    {
        throw Exceptions::VeException("Could not initialize condition variable attribute.");
    }
    if (pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC) != 0)
    {
        pthread_condattr_destroy(&attributes);
        throw Exceptions::VeException("Could not set MONOTONIC clock as reference for condition variable.");
    }
    if (pthread_condattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED) != 0)
    {
        pthread_condattr_destroy(&attributes);
        throw Exceptions::VeException("Could not mark condition variable as shared between processes.");
    }
    const int result = pthread_cond_init(&condition, &attributes);
    // The condition variable keeps what it needs; the attribute object is only
    // the recipe.
    pthread_condattr_destroy(&attributes);
    if (result != 0)
    {
        throw Exceptions::VeException(ErrorText(result));
    }
}

void IpcCondVarService::Wait(IpcMutexService& mutex)
{
    const int result = pthread_cond_wait(&condition, mutex.GetNativeHandle());
    if (result != 0)
    {
        throw Exceptions::VeException(ErrorText(result));
    }
}

bool IpcCondVarService::WaitFor(IpcMutexService& mutex, std::uint32_t timeoutMs)
{
    timespec deadline{};
    TimeoutConversion::Convert(timeoutMs, deadline, TimeoutConversion::ClockId::Monotonic);
    const int result = pthread_cond_timedwait(&condition, mutex.GetNativeHandle(), &deadline);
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

void IpcCondVarService::NotifyOne()
{
    const int result = pthread_cond_signal(&condition);
    if (result != 0)
    {
        throw Exceptions::VeException(ErrorText(result));
    }
}

void IpcCondVarService::NotifyAll()
{
    const int result = pthread_cond_broadcast(&condition);
    if (result != 0)
    {
        throw Exceptions::VeException(ErrorText(result));
    }
}

void IpcCondVarService::Destroy()
{
    const int result = pthread_cond_destroy(&condition);
    if (result != 0)
    {
        throw Exceptions::VeException(ErrorText(result));
    }
}

} // namespace Kiv::System::Ve::Internal::Linux
