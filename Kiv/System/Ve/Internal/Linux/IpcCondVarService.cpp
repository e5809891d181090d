#include "Kiv/System/Ve/Internal/Linux/IpcCondVarService.hpp"

#include <cerrno>
#include <cstring>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/Internal/Linux/ConditionOperations.hpp"
#include "Kiv/System/Ve/Internal/Linux/ErrorText.hpp"
#include "Kiv/System/Ve/Internal/Linux/TimeoutConversion.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

IpcCondVarService::IpcCondVarService()
{
    pthread_condattr_t attributes;
    ConditionOperations::InitMonotonicAttributes(attributes, PTHREAD_PROCESS_SHARED,
                                                 "Could not mark condition variable as shared between processes.");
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
    ConditionOperations::Wait(condition, *mutex.GetNativeHandle());
}

bool IpcCondVarService::WaitFor(IpcMutexService& mutex, std::uint32_t timeoutMs)
{
    timespec deadline{};
    TimeoutConversion::Convert(timeoutMs, deadline, TimeoutConversion::ClockId::Monotonic);
    return ConditionOperations::WaitUntil(condition, *mutex.GetNativeHandle(), deadline);
}

void IpcCondVarService::NotifyOne()
{
    ConditionOperations::NotifyOne(condition);
}

void IpcCondVarService::NotifyAll()
{
    ConditionOperations::NotifyAll(condition);
}

void IpcCondVarService::Destroy()
{
    ConditionOperations::Destroy(condition);
}

} // namespace Kiv::System::Ve::Internal::Linux
