#include "Kiv/System/Ve/Internal/CondVariableServiceBase.hpp"

#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/IMutexService.hpp"

namespace Kiv::System::Ve::Internal
{

void CondVariableServiceBase::RefuseRecursive(IMutexService& mutex, const char* operation)
{
    if (mutex.IsRecursive())
    {
        // Callers rely on the hold being given back before the failure, as the
        // wait itself would have done.
        mutex.Unlock();
        throw Exceptions::VeException("{0}: Recursive locks are not supported by condition variables.", operation);
    }
}

void CondVariableServiceBase::Wait(IMutexService& mutex)
{
    RefuseRecursive(mutex, "Wait");
    WaitInternal(mutex);
}

bool CondVariableServiceBase::WaitFor(IMutexService& mutex, std::uint32_t timeoutMs)
{
    RefuseRecursive(mutex, "WaitFor");
    return WaitForInternal(mutex, timeoutMs);
}

bool CondVariableServiceBase::WaitUntil(IMutexService& mutex, Deadline deadline)
{
    RefuseRecursive(mutex, "WaitUntil");
    return WaitUntilInternal(mutex, deadline);
}

} // namespace Kiv::System::Ve::Internal
