#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/IMutexService.hpp"
#include "Kiv/System/Ve/Internal/ServiceObjectBase.hpp"

namespace Kiv::System::Ve::Internal
{

class MutexServiceBase : public IMutexService, public ServiceObjectBase
{
public:
    MutexServiceBase(const Kiv::BasicString<char>& name, ServiceType serviceType, bool isRegistered)
        : ServiceObjectBase(name, serviceType, isRegistered)
    {
    }
    ~MutexServiceBase() override = default;
};

} // namespace Kiv::System::Ve::Internal
