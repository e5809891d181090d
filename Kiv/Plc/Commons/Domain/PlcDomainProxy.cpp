#include "Kiv/Plc/Commons/Domain/PlcDomainProxy.hpp"

#include "Kiv/Plc/Commons/Domain/IPlcComponent.hpp"
#include "Kiv/Plc/Commons/Domain/IPlcConditionProviderComponent.hpp"
#include "Kiv/Plc/Commons/Domain/PlcDomain.hpp"
#include "Kiv/Plc/Commons/Services/Internal/IPlcDomainService.hpp"
#include "Kiv/Plc/Commons/Services/Internal/PlcComponentServiceFactory.hpp"
#include "Kiv/Plc/Commons/Services/Internal/PlcConditionServiceFactory.hpp"
#include "Kiv/Plc/Commons/Services/Internal/PlcDomainProxyComponentServiceFactory.hpp"
#include "Kiv/Plc/Commons/Services/Internal/PlcDomainServiceProxyFactory.hpp"
#include "Kiv/Hardware/DeviceHmi/Services/Internal/ISwitchesService.hpp"
#include "Kiv/Hardware/DeviceHmi/Services/Internal/SwitchesServiceProxyFactory.hpp"
#include "Kiv/System/Acf/IComponent.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Watchdog/Services/Internal/IWatchdogInfoService.hpp"
#include "Kiv/System/Watchdog/Services/Internal/WatchdogInfoServiceProxyFactory.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Rsc/ServiceManager.hpp"
#include "Kiv/System/Rsc/Services/RscString.hpp"

namespace Kiv::Plc::Commons::Domain
{

using namespace Kiv::Plc::Commons::Services::Internal;
using Kiv::System::Commons::Diagnostics::Logging::LogFormat;
using Kiv::System::Commons::Diagnostics::Logging::LogLevel;
using Kiv::System::Rsc::ServiceManager;

namespace
{

// The service from the provider its proxy factory names, or empty when nobody
// offers it.
template <class TService, class TProxyFactory>
std::shared_ptr<TService> LookUpOptional()
{
    auto& factory = TProxyFactory::GetInstance();
    const char* provider = factory.GetServiceProviderName();
    if (provider == nullptr || provider[0] == '\0')
    {
        throw Kiv::System::Commons::ArgumentException::Create(
            "TService", String(factory.GetServiceName()), "Service does not specify a service provider");
    }
    std::shared_ptr<TService> service;
    ServiceManager::TryGetService<TService, TProxyFactory>(provider, service);
    return service;
}

} // namespace

void PlcDomainProxy::SubscribeServices(bool local)
{
    using Kiv::Hardware::DeviceHmi::Services::Internal::ISwitchesService;
    using Kiv::Hardware::DeviceHmi::Services::Internal::SwitchesServiceProxyFactory;
    using Kiv::System::Watchdog::Services::Internal::IWatchdogInfoService;
    using Kiv::System::Watchdog::Services::Internal::WatchdogInfoServiceProxyFactory;
    if (!local)
    {
        domainService = ServiceManager::GetService<IPlcDomainService, PlcDomainServiceProxyFactory>();
    }
    watchdogInfoService = LookUpOptional<IWatchdogInfoService, WatchdogInfoServiceProxyFactory>();
    switchesService = LookUpOptional<ISwitchesService, SwitchesServiceProxyFactory>();
    hasStartStopSwitch = switchesService && switchesService->HasStartStopSwitch();
}

bool PlcDomainProxy::IsWatchdogHolding()
{
    if (!watchdogInfoService)
    {
        return false;
    }
    // A status above NoWatchdog (a reset by the hardware watchdog, acknowledged
    // or not) holds the PLC.
    std::uint32_t rebootCount = 0;
    return static_cast<std::int32_t>(watchdogInfoService->GetWatchdogStatusInfo(rebootCount)) > 1;
}

bool PlcDomainProxy::IsPlcSuspendedBySystemWatchdog(bool& firstFlag, bool& secondFlag)
{
    firstFlag = false;
    secondFlag = false;
    return IsWatchdogHolding();
}

bool PlcDomainProxy::IsPlcSuspendedBySystemWatchdog(PlcStartKind& startKind)
{
    startKind = PlcStartKind::None;
    return IsWatchdogHolding();
}

bool PlcDomainProxy::IsPlcSuspendedBySwitch()
{
    using Kiv::Hardware::DeviceHmi::Services::Internal::StartStopSwitchState;
    if (!hasStartStopSwitch || !switchesService)
    {
        return false;
    }
    if (switchesService->GetStartStopSwitch() == StartStopSwitchState::Run)
    {
        return false;
    }
    LogFormat(log, LogLevel::Info, "IsPlcSuspendedBySwitch() return true");
    return true;
}

void PlcDomainProxy::SetDomainService(std::shared_ptr<IPlcDomainService> service)
{
    domainService = std::move(service);
}

void PlcDomainProxy::RegisterComponent(Kiv::System::Acf::IComponent& component, bool flag)
{
    const bool local = DualDomain<PlcDomain>::IsCreated();
    auto* plcComponent = dynamic_cast<IPlcComponent*>(&component);
    auto* conditionProvider = dynamic_cast<IPlcConditionProviderComponent*>(&component);
    if (local)
    {
        DualDomain<PlcDomain>::GetInstance().GetForeground().AddComponent(component, flag);
    }
    if (local || (plcComponent == nullptr && conditionProvider == nullptr))
    {
        // A local domain reads conditions through the component itself.
        return;
    }
    const String name = component.GetFullName();
    if (!domainService)
    {
        LogFormat(log, LogLevel::Error,
            "Component '{0}' is not registered at the PLC domain: this process has no PLC domain service", name);
        return;
    }
    // Checked before anything is published: the wire carries 511 bytes.
    const Kiv::System::Rsc::Services::RscString<512> wireName(name);
    if (plcComponent != nullptr)
    {
        PublishComponentService(
            component, PlcComponentServiceImpl::serviceName, new PlcComponentServiceFactory(component));
        domainService->RegisterPlcComponent(wireName);
        LogFormat(log, LogLevel::Debug, "Registered PlcComponent Service for component '{0}'", name);
    }
    if (conditionProvider != nullptr)
    {
        PublishComponentService(
            component, PlcConditionServiceImpl::serviceName, new PlcConditionServiceFactory(component));
        domainService->RegisterPlcConditionProvider(wireName);
        LogFormat(log, LogLevel::Debug, "Registered PlcConditionService for component '{0}'", name);
    }
}

void PlcDomainProxy::UnregisterComponent(Kiv::System::Acf::IComponent& component)
{
    if (DualDomain<PlcDomain>::IsCreated())
    {
        DualDomain<PlcDomain>::GetInstance().GetForeground().RemoveComponent(component.GetFullName());
    }
}

void PlcDomainProxy::RegisterProxyComponent(Kiv::System::Acf::IComponent& component)
{
    PublishComponentService(component, PlcDomainProxyComponentServiceImpl::serviceName,
        new PlcDomainProxyComponentServiceFactory(component));
}

void PlcDomainProxy::PublishComponentService(Kiv::System::Acf::IComponent& component, const char* serviceName,
    Kiv::System::Rsc::Services::IRscServiceFactory* factory)
{
    ServiceManager::PublishComponentService(component.GetFullName().c_str(), serviceName, factory);
}

} // namespace Kiv::Plc::Commons::Domain
