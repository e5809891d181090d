#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/IRWLockService.hpp"
#include "Kiv/System/Ve/Internal/ServiceObjectBase.hpp"

namespace Kiv::System::Ve::Internal
{

class RWLockServiceBase : public IRWLockService, public ServiceObjectBase
{
public:
    RWLockServiceBase(const Kiv::BasicString<char>& name, ServiceType serviceType, bool isRegistered)
        : ServiceObjectBase(name, serviceType, isRegistered)
    {
    }
    ~RWLockServiceBase() override = default;
};

} // namespace Kiv::System::Ve::Internal
