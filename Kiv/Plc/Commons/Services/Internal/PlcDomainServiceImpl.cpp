#include "Kiv/Plc/Commons/Services/Internal/PlcDomainServiceImpl.hpp"

#include "Kiv/Plc/Commons/Domain/PlcDomain.hpp"
#include "Kiv/System/Nm/Services/Internal/SystemProcessCallerCheck.hpp"

namespace Kiv::Plc::Commons::Services::Internal
{

using Kiv::Plc::Commons::Domain::DualDomain;
using Kiv::Plc::Commons::Domain::PlcDomain;
using Kiv::System::Nm::Services::Internal::SystemProcessCallerCheck;
using Kiv::System::Rsc::Services::RscString;

void PlcDomainServiceImpl::RegisterPlcComponent(const RscString<512>& componentName)
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(serviceName, "RegisterPlcComponent");
    DualDomain<PlcDomain>::GetInstance().GetForeground().AddRemoteComponent(componentName.ToString());
}

void PlcDomainServiceImpl::RegisterPlcConditionProvider(const RscString<512>& componentName)
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(serviceName, "RegisterPlcConditionProvider");
    DualDomain<PlcDomain>::GetInstance().GetForeground().AddPlcConditionProvider(componentName.ToString());
}

} // namespace Kiv::Plc::Commons::Services::Internal
