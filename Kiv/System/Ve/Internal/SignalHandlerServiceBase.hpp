#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/ISignalHandlerService.hpp"
#include "Kiv/System/Ve/Internal/ServiceObjectBase.hpp"

namespace Kiv::System::Ve::Internal
{

class SignalHandlerServiceBase : public ISignalHandlerService, public ServiceObjectBase
{
public:
    SignalHandlerServiceBase(const Kiv::BasicString<char>& name, ServiceType serviceType, bool isRegistered = true)
        : ServiceObjectBase(name, serviceType, isRegistered)
    {
    }
    ~SignalHandlerServiceBase() override = default;
};

} // namespace Kiv::System::Ve::Internal
