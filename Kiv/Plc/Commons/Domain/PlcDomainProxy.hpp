#pragma once

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/Event.hpp"
#include "Kiv/Plc/Commons/Domain/PlcStartKind.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

#include <memory>

namespace Kiv::System::Acf
{
class IComponent;
} // namespace Kiv::System::Acf
namespace Kiv::System::Rsc::Services
{
class IRscServiceFactory;
} // namespace Kiv::System::Rsc::Services
namespace Kiv::Plc::Commons::Services::Internal
{
class IPlcDomainService;
} // namespace Kiv::Plc::Commons::Services::Internal
namespace Kiv::System::Watchdog::Services::Internal
{
class IWatchdogInfoService;
} // namespace Kiv::System::Watchdog::Services::Internal
namespace Kiv::Hardware::DeviceHmi::Services::Internal
{
class ISwitchesService;
} // namespace Kiv::Hardware::DeviceHmi::Services::Internal

namespace Kiv::Plc::Commons::Domain
{

// The way every component of a process reaches the PLC domain: registered
// components go straight into the PLC domain when it lives in this process,
// else their internal services are published and the remote domain is told
// their names. The PLC events arrive here, raised by the process's
// proxy-component service on the thread that serves the call.
//
// Threads: SubscribeServices and the registrations run in the component
// phases on the thread that drives the components; subscribers register in
// Initialize, before the PLC is loaded.
class PlcDomainProxy : public Kiv::AppDomainSingleton<PlcDomainProxy>,
                       private Kiv::System::Commons::Diagnostics::Logging::Loggable<PlcDomainProxy>
{
public:
    Kiv::Event<void()> PlcLoading;
    Kiv::Event<void()> PlcLoaded;
    Kiv::Event<void(PlcStartKind)> PlcStarting;
    Kiv::Event<void()> PlcStarted;
    Kiv::Event<void()> PlcStopping;
    Kiv::Event<void()> PlcStopped;
    Kiv::Event<void(bool)> PlcUnloading;
    Kiv::Event<void(bool)> PlcUnloaded;
    Kiv::Event<void()> PlcChanging;
    Kiv::Event<void(bool)> PlcChanged;

    // local: the PLC domain lives in this process. Otherwise the remote
    // domain service (provider "Kiv") is looked up and kept. The watchdog-info
    // and switches services are looked up in either case; a missing one is no
    // error (the question it answers then answers false).
    void SubscribeServices(bool local);
    // The domain service directly (a process that finds it by other means, and tests).
    void SetDomainService(std::shared_ptr<Kiv::Plc::Commons::Services::Internal::IPlcDomainService> service);

    // Registers a PLC, action or condition-provider component. In a process
    // without PLC domain and without domain service it cannot be registered:
    // that is logged as an error, nothing is published. A full name longer
    // than the wire's 511 bytes fails with ArgumentException before anything
    // is published.
    void RegisterComponent(Kiv::System::Acf::IComponent& component, bool flag);
    void UnregisterComponent(Kiv::System::Acf::IComponent& component);
    void RegisterProxyComponent(Kiv::System::Acf::IComponent& component);
    // The service manager owns the factory from here on, also when publishing fails.
    void PublishComponentService(Kiv::System::Acf::IComponent& component, const char* serviceName,
        Kiv::System::Rsc::Services::IRscServiceFactory* factory);

    // Whether the system watchdog holds the PLC (its status is greater than 1).
    // Both out flags (or the start kind) are set to false (None) first; the
    // watchdog's answer does not touch them.
    bool IsPlcSuspendedBySystemWatchdog(bool& firstFlag, bool& secondFlag);
    bool IsPlcSuspendedBySystemWatchdog(PlcStartKind& startKind);
    // Whether the device's start/stop switch holds the PLC (it stands anywhere
    // but Run); false without such a switch.
    bool IsPlcSuspendedBySwitch();

private:
    bool IsWatchdogHolding();

    std::shared_ptr<Kiv::Plc::Commons::Services::Internal::IPlcDomainService> domainService;
    std::shared_ptr<Kiv::System::Watchdog::Services::Internal::IWatchdogInfoService> watchdogInfoService;
    std::shared_ptr<Kiv::Hardware::DeviceHmi::Services::Internal::ISwitchesService> switchesService;
    bool hasStartStopSwitch = false;
};

} // namespace Kiv::Plc::Commons::Domain
