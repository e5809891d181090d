#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/ISemaphoreService.hpp"
#include "Kiv/System/Ve/Internal/ServiceObjectBase.hpp"

namespace Kiv::System::Ve::Internal
{

class SemaphoreServiceBase : public ISemaphoreService, public ServiceObjectBase
{
public:
    SemaphoreServiceBase(const Kiv::BasicString<char>& name, ServiceType serviceType, bool isRegistered)
        : ServiceObjectBase(name, serviceType, isRegistered)
    {
    }
    ~SemaphoreServiceBase() override = default;
};

} // namespace Kiv::System::Ve::Internal
