#include "Kiv/System/Ve/Internal/TraceControllerServiceBase.hpp"

namespace Kiv::System::Ve::Internal
{

TraceControllerServiceBase::TraceControllerServiceBase(const Kiv::BasicString<char>& name, ServiceType serviceType,
                                                       bool isRegistered)
    : ServiceObjectBase(name, serviceType, isRegistered)
{
}

TraceControllerServiceBase::~TraceControllerServiceBase() = default;

} // namespace Kiv::System::Ve::Internal
