#pragma once

#include <cstdint>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/ICondVariableService.hpp"
#include "Kiv/System/Ve/Internal/ServiceObjectBase.hpp"

namespace Kiv::System::Ve::Internal
{

// Refuses recursive mutexes before any wait: a condition variable releases one
// hold only, so a thread holding a recursive mutex more than once would wait
// while still owning it and no notifier could ever get in.
class CondVariableServiceBase : public ICondVariableService, public ServiceObjectBase
{
public:
    CondVariableServiceBase(const Kiv::BasicString<char>& name, ServiceType serviceType, bool isRegistered)
        : ServiceObjectBase(name, serviceType, isRegistered)
    {
    }
    ~CondVariableServiceBase() override = default;

    // A recursive mutex is unlocked once and VeException "{0}: Recursive locks
    // are not supported by condition variables." is raised.
    void Wait(IMutexService& mutex) override;
    bool WaitFor(IMutexService& mutex, std::uint32_t timeoutMs) override;
    bool WaitUntil(IMutexService& mutex, Deadline deadline) override;

protected:
    virtual void WaitInternal(IMutexService& mutex) = 0;
    virtual bool WaitForInternal(IMutexService& mutex, std::uint32_t timeoutMs) = 0;
    virtual bool WaitUntilInternal(IMutexService& mutex, Deadline deadline) = 0;

private:
    static void RefuseRecursive(IMutexService& mutex, const char* operation);
};

} // namespace Kiv::System::Ve::Internal
