#include "Kiv/System/Commons/Threading/ConditionVariable.hpp"

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Threading/Mutex.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

namespace Kiv::System::Commons::Threading
{

ConditionVariable::ConditionVariable()
    : service(Kiv::AppDomainSingleton<Ve::Internal::ServiceFactory>::GetInstance().CreateConditionVariable())
{
    if (this->service == nullptr)
    {
        throw InvalidOperationException("{0}: Can not instantiate ConditionVariable Service.", "ConditionVariable");
    }
}

ConditionVariable::~ConditionVariable()
{
    delete this->service;
}

void ConditionVariable::WaitInternal(Mutex& mutex)
{
    this->service->Wait(mutex.GetService());
}

bool ConditionVariable::WaitUntilInternal(Mutex& mutex, Deadline deadline)
{
    return this->service->WaitUntil(mutex.GetService(), deadline);
}

} // namespace Kiv::System::Commons::Threading
