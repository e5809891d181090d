#pragma once

#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Nm/NotificationRegistration.hpp"
#include "Kiv/System/NmPayload/SystemWatchdog/SystemWatchdogStateChangedPayload.hpp"
#include "Kiv/System/Watchdog/Internal/IWatchdogDevice.hpp"
#include "Kiv/System/Watchdog/Internal/SystemWatchdogConfig.hpp"
#include "Kiv/System/Watchdog/Internal/SystemWatchdogDaemonControl.hpp"
#include "Kiv/System/Watchdog/Internal/SystemWatchdogDeviceAccess.hpp"
#include "Kiv/System/Watchdog/Internal/SystemWatchdogRebootCounter.hpp"
#include "Kiv/System/Watchdog/Internal/WatchdogSettingsRecords.hpp"
#include "Kiv/System/Watchdog/Services/Internal/WatchdogConfigTypes.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace Kiv::System::Nm
{
class INotificationSending;
}

namespace Kiv::System::Watchdog::Internal
{

// The working core of the primary watchdog instance, one per process: the
// watchdog status after start-up and its notification, the reboot count, the
// PLC-restart setting, the daemon and the reset thread.
//
// The status and the setting are read and written by remote-call threads
// while the component's thread sets the manager up: both are atomic, and
// writes of the setting are serialised.
//
// One instance per process: see SystemWatchdogManagerInstance.
class SystemWatchdogManagerPrimary : private Commons::Diagnostics::Logging::Loggable<SystemWatchdogManagerPrimary>
{
public:
    using WatchdogStatusInfo = Services::Internal::WatchdogStatusInfo;
    using WatchdogConfigId = Services::Internal::WatchdogConfigId;
    using WatchdogConfigResult = Services::Internal::WatchdogConfigResult;
    using WatchdogReadResult = Services::Internal::WatchdogReadResult;
    using Payload = NmPayload::SystemWatchdog::SystemWatchdogStateChangedPayload;

    static constexpr const char* notificationName = "Kiv.System.Watchdog.WatchdogStatusChanged";
    static constexpr const char* senderName = "System Watchdog";

    // The Linux watchdog device and the kernel's boot id.
    SystemWatchdogManagerPrimary();
    // Tests: a simulated device and their own boot id file.
    SystemWatchdogManagerPrimary(std::unique_ptr<IWatchdogDevice> device, const Kiv::BasicString<char>& bootIdFile);
    SystemWatchdogManagerPrimary(const SystemWatchdogManagerPrimary&) = delete;
    SystemWatchdogManagerPrimary& operator=(const SystemWatchdogManagerPrimary&) = delete;
    ~SystemWatchdogManagerPrimary();

    // Registers the notification with the process's notification manager and
    // subscribes the reboot counter to the PLC state.
    void Init();
    // Registers with the given sending side; the PLC state is not subscribed
    // (for a process without notification dispatch).
    void Init(Nm::INotificationSending& sending);
    void Setup(SystemWatchdogSettingsPrimary newSettings, SystemWatchdogConfig newConfig);
    void StartOperation();
    // Ends the reset thread also when stopping the daemon fails; the
    // daemon's failure passes on afterwards.
    void StopOperation();
    WatchdogReadResult ReadConfig(WatchdogConfigId id);
    WatchdogConfigResult WriteConfig(WatchdogConfigId id, Rsc::Services::RscVariant<512> value);
    void SendWatchdogNotification();
    void QuitWatchdog();
    WatchdogStatusInfo GetWatchdogStatusInfo(std::uint32_t& count) const;

    bool IsPlcRestartAllowed() const { return this->plcRestartAllowed.load(); }
    const SystemWatchdogRebootCounter& GetRebootCounter() const { return this->rebootCounter; }
    const SystemWatchdogDaemonControl& GetDaemonControl() const { return this->daemonControl; }

private:
    SystemWatchdogSettingsPrimary settings;
    SystemWatchdogConfig config;
    SystemWatchdogDaemonControl daemonControl;
    SystemWatchdogRebootCounter rebootCounter;
    SystemWatchdogDeviceAccess deviceAccess;
    std::atomic<WatchdogStatusInfo> watchdogStatus{WatchdogStatusInfo::None};
    std::atomic<bool> plcRestartAllowed{false};
    // One save of the configuration file at a time.
    std::mutex writeConfigMutex;
    std::unique_ptr<Nm::NotificationRegistration<Payload>> statusChangedRegistration;
};

} // namespace Kiv::System::Watchdog::Internal
