#include "Kiv/System/Ve/Internal/ThreadServiceBase.hpp"

#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/Internal/Linux/ThreadService.hpp"

namespace Kiv::System::Ve::Internal
{

ThreadServiceBase::ThreadServiceBase(const Kiv::BasicString<char>& objectName, ServiceType serviceType,
                                     bool isRegistered)
    : ServiceObjectBase(objectName, serviceType, isRegistered)
{
}

ThreadServiceBase::~ThreadServiceBase() = default;

std::uint32_t ThreadServiceBase::GetCpuAffinity()
{
    return cpuAffinity;
}

std::uint32_t ThreadServiceBase::GetPriority()
{
    return priority;
}

std::uint32_t ThreadServiceBase::GetStackSize()
{
    return stackSize;
}

const Kiv::BasicString<char>& ThreadServiceBase::GetThreadName()
{
    return name;
}

void ThreadServiceBase::SetCpuAffinity(std::uint32_t newCpuAffinity)
{
    if (AppliesToThread())
    {
        ChangeCpuAffinity(newCpuAffinity);
    }
    cpuAffinity = newCpuAffinity;
}

void ThreadServiceBase::SetPriority(std::uint32_t newPriority)
{
    if (AppliesToThread())
    {
        ChangePriority(newPriority);
    }
    priority = newPriority;
}

void ThreadServiceBase::SetStackSize(std::uint32_t newStackSize)
{
    if (isStarted)
    {
        throw Exceptions::VeException("{0}: Changing stacksize of an already created thread is not possible.",
                                      "SetStackSize");
    }
    stackSize = newStackSize;
}

void ThreadServiceBase::SetName(const Kiv::BasicString<char>& newName)
{
    Kiv::BasicString<char> cutName = newName.substr(0, GetMaxThreadNameLength());
    if (AppliesToThread())
    {
        ChangeName(cutName);
    }
    name = std::move(cutName);
}

void ThreadServiceBase::SetStartRoutine(StartRoutine newStartRoutine)
{
    startRoutine = newStartRoutine;
}

void ThreadServiceBase::Sleep(std::uint32_t milliseconds)
{
    Linux::ThreadService::Sleep(milliseconds);
}

std::uint32_t ThreadServiceBase::GetCurrentThreadId()
{
    return Linux::ThreadService::GetCurrentThreadId();
}

void ThreadServiceBase::SetAsynchronousCancelability(bool enable)
{
    Linux::ThreadService::SetAsynchronousCancelability(enable);
}

std::uint32_t ThreadServiceBase::GetMaxThreadNameLength()
{
    return MaxThreadNameLength;
}

bool ThreadServiceBase::AppliesToThread() const
{
    return isStarted && HasThread();
}

} // namespace Kiv::System::Ve::Internal
