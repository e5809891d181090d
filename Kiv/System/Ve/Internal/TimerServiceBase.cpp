#include "Kiv/System/Ve/Internal/TimerServiceBase.hpp"

#include "Kiv/System/Ve/Exceptions/VeException.hpp"

namespace Kiv::System::Ve::Internal
{

TimerServiceBase::TimerServiceBase(const Kiv::BasicString<char>& objectName, ServiceType serviceType,
                                   bool isRegistered)
    : ServiceObjectBase(objectName, serviceType, isRegistered)
{
}

TimerServiceBase::~TimerServiceBase() = default;

std::uint32_t TimerServiceBase::GetInterval()
{
    return interval;
}

std::uint32_t TimerServiceBase::GetPriority()
{
    return priority;
}

const Kiv::BasicString<char>& TimerServiceBase::GetTimerName()
{
    return name;
}

std::uint32_t TimerServiceBase::GetCpuAffinity()
{
    return cpuAffinity;
}

void TimerServiceBase::SetInterval(std::uint32_t intervalUs)
{
    interval = intervalUs;
}

void TimerServiceBase::SetPriority(std::uint32_t newPriority)
{
    if (isStarted)
    {
        ChangePriority(newPriority);
    }
    priority = newPriority;
}

void TimerServiceBase::SetName(const Kiv::BasicString<char>& newName)
{
    Kiv::BasicString<char> cutName = newName.substr(0, GetMaxNameLength());
    if (isStarted)
    {
        ChangeName(cutName);
    }
    name = std::move(cutName);
}

void TimerServiceBase::SetCPUAffinity(std::uint32_t newCpuAffinity)
{
    if (isStarted)
    {
        ChangeCpuAffinity(newCpuAffinity);
    }
    cpuAffinity = newCpuAffinity;
}

void TimerServiceBase::SetHandler(void* newContext, Handler newHandler)
{
    if (isStarted)
    {
        throw Exceptions::VeException("{0}: Changing handlers of an already started timer is not possible.",
                                      "SetHandler");
    }
    context = newContext;
    handler = newHandler;
}

} // namespace Kiv::System::Ve::Internal
