#include "Kiv/Plc/Commons/Services/Internal/PlcConditionServiceImpl.hpp"

#include "Kiv/Plc/Commons/Domain/IPlcConditionProviderComponent.hpp"
#include "Kiv/System/Acf/IComponent.hpp"
#include "Kiv/System/Nm/Services/Internal/SystemProcessCallerCheck.hpp"

namespace Kiv::Plc::Commons::Services::Internal
{

using Kiv::Plc::Commons::Domain::IPlcConditionProviderComponent;
using Kiv::System::Nm::Services::Internal::SystemProcessCallerCheck;
using Kiv::System::Rsc::Services::RscString;

PlcConditionServiceImpl::PlcConditionServiceImpl(Kiv::System::Acf::IComponent& component)
    : component(component), providerComponent(dynamic_cast<IPlcConditionProviderComponent&>(component))
{
}

PlcOperationConstraint PlcConditionServiceImpl::GetPlcOperationConstraints()
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(serviceName, "GetPlcOperationConstraints");
    return providerComponent.GetPlcConditionProvider().GetPlcOperationConstraints();
}

bool PlcConditionServiceImpl::ShouldBlockPlcLoad(bool& isFatalError, RscString<64>& reason)
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(serviceName, "ShouldBlockPlcLoad");
    return providerComponent.GetPlcConditionProvider().ShouldBlockPlcLoad(isFatalError, reason);
}

bool PlcConditionServiceImpl::ShouldSuspendPlcStart(
    bool& isFatalError, Kiv::Plc::Commons::Domain::PlcStartKind& startKind, RscString<64>& reason)
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(serviceName, "ShouldSuspendPlcStart");
    return providerComponent.GetPlcConditionProvider().ShouldSuspendPlcStart(isFatalError, startKind, reason);
}

bool PlcConditionServiceImpl::ShouldDelayPlcStart(
    std::uint32_t& timeout, DelayTimeoutBehaviour& behaviour, RscString<64>& reason)
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(serviceName, "ShouldDelayPlcStart");
    return providerComponent.GetPlcConditionProvider().ShouldDelayPlcStart(timeout, behaviour, reason);
}

bool PlcConditionServiceImpl::IsPlcStartDelayContinuing(bool timeoutExpired)
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(serviceName, "IsPlcStartDelayContinuing");
    return providerComponent.GetPlcConditionProvider().IsPlcStartDelayContinuing(timeoutExpired);
}

} // namespace Kiv::Plc::Commons::Services::Internal
