#include "Kiv/Plc/Commons/Services/Internal/PlcComponentServiceImpl.hpp"

#include "Kiv/Plc/Commons/Domain/IPlcComponent.hpp"
#include "Kiv/System/Acf/IComponent.hpp"
#include "Kiv/System/Commons/InvalidCastException.hpp"
#include "Kiv/System/Nm/Services/Internal/SystemProcessCallerCheck.hpp"
#include "Kiv/TypeName.hpp"

namespace Kiv::Plc::Commons::Services::Internal
{

using Kiv::Plc::Commons::Domain::DcgResult;
using Kiv::Plc::Commons::Domain::IPlcComponent;
using Kiv::Plc::Commons::Domain::PlcStartKind;

IPlcComponent& PlcComponentServiceImpl::Get(const char* methodName)
{
    Kiv::System::Nm::Services::Internal::SystemProcessCallerCheck::EnsureCallerIsSystemProcess(serviceName, methodName);
    auto* plcComponent = dynamic_cast<IPlcComponent*>(&component);
    if (plcComponent == nullptr)
    {
        throw Kiv::System::Commons::InvalidCastException(
            "Rsc service component '{0}' does not implement reqested interface '{1}'.", component.GetFullName(),
            TypeName<IPlcComponent>());
    }
    return *plcComponent;
}

DcgResult PlcComponentServiceImpl::LoadPlc(bool isChanging)
{
    return Get("LoadPlc").LoadPlc(isChanging);
}

DcgResult PlcComponentServiceImpl::SetupPlc(bool isChanging, PlcStartKind startKind)
{
    return Get("SetupPlc").SetupPlc(isChanging, startKind);
}

void PlcComponentServiceImpl::StartPlc(PlcStartKind startKind)
{
    Get("StartPlc").StartPlc(startKind);
}

void PlcComponentServiceImpl::StopPlc()
{
    Get("StopPlc").StopPlc();
}

void PlcComponentServiceImpl::ResetPlc(bool isChanging, bool secondFlag)
{
    Get("ResetPlc").ResetPlc(isChanging, secondFlag);
}

void PlcComponentServiceImpl::UnloadPlc(bool isChanging, bool secondFlag)
{
    Get("UnloadPlc").UnloadPlc(isChanging, secondFlag);
}

} // namespace Kiv::Plc::Commons::Services::Internal
