#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/ITraceControllerService.hpp"
#include "Kiv/System/Ve/Internal/ServiceObjectBase.hpp"

namespace Kiv::System::Ve::Internal
{

class TraceControllerServiceBase : public ITraceControllerService, public ServiceObjectBase
{
public:
    TraceControllerServiceBase(const Kiv::BasicString<char>& name, ServiceType serviceType, bool isRegistered = true);
    ~TraceControllerServiceBase() override;
};

} // namespace Kiv::System::Ve::Internal
