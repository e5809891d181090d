#include "Kiv/System/Watchdog/Internal/SystemWatchdogManagerPrimary.hpp"

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/DateTime.hpp"
#include "Kiv/System/Commons/Xml/XmlConfigDocument.hpp"
#include "Kiv/System/Nm/NotificationManager.hpp"

namespace Kiv::System::Watchdog::Internal
{

using Commons::Diagnostics::Logging::LogFormat;
using Commons::Diagnostics::Logging::LogLevel;
using Rsc::Services::RscType;
using Rsc::Services::RscVariant;

SystemWatchdogManagerPrimary::SystemWatchdogManagerPrimary()
{
}

SystemWatchdogManagerPrimary::SystemWatchdogManagerPrimary(
    std::unique_ptr<IWatchdogDevice> device, const Kiv::BasicString<char>& bootIdFile)
    : rebootCounter(bootIdFile), deviceAccess(std::move(device))
{
}

SystemWatchdogManagerPrimary::~SystemWatchdogManagerPrimary()
{
    // The registration goes first, then the members in reverse order; the
    // reboot counter ends its thread itself.
    this->statusChangedRegistration.reset();
}

void SystemWatchdogManagerPrimary::Init()
{
    auto& manager = Kiv::AppDomainSingleton<Nm::NotificationManager>::GetInstance();
    this->Init(manager);
    this->rebootCounter.Init();
}

void SystemWatchdogManagerPrimary::Init(Nm::INotificationSending& sending)
{
    this->statusChangedRegistration = std::make_unique<Nm::NotificationRegistration<Payload>>(
        notificationName, senderName, Nm::Severity::Warning, sending);
    LogFormat(log, LogLevel::Debug, "{0} registered notification: Kiv.System.Watchdog.WatchdogStatusChanged", "Init");
}

void SystemWatchdogManagerPrimary::Setup(SystemWatchdogSettingsPrimary newSettings, SystemWatchdogConfig newConfig)
{
    this->settings = std::move(newSettings);
    {
        std::lock_guard<std::mutex> lock(this->writeConfigMutex);
        this->config.isPlcAllowedToStartAfterHwWatchdog = newConfig.isPlcAllowedToStartAfterHwWatchdog;
        this->plcRestartAllowed = newConfig.isPlcAllowedToStartAfterHwWatchdog;
    }
    this->deviceAccess.Init(this->settings.deviceSettings);
    this->rebootCounter.Setup(&this->deviceAccess, this->settings.rebootCounterSettings);
    if (this->rebootCounter.CheckIfCurrentStartupIsWatchdogCaused())
    {
        this->watchdogStatus = WatchdogStatusInfo::WatchdogOccurred;
        this->SendWatchdogNotification();
    }
    else
    {
        this->watchdogStatus = WatchdogStatusInfo::NoWatchdog;
    }
    LogFormat(log, LogLevel::Debug, "{0}: watchdog status set", "Setup");
}

void SystemWatchdogManagerPrimary::StartOperation()
{
    this->daemonControl.StartDaemon(this->settings.daemonSettings);
    this->rebootCounter.StartWaitForResetRebootCounterThread();
}

void SystemWatchdogManagerPrimary::StopOperation()
{
    try
    {
        this->daemonControl.StopDaemon();
    }
    catch (...)
    {
        // The reset thread must not outlive the stop into Dispose.
        this->rebootCounter.StopWaitForResetRebootCounterThread();
        throw;
    }
    this->rebootCounter.StopWaitForResetRebootCounterThread();
}

void SystemWatchdogManagerPrimary::SendWatchdogNotification()
{
    LogFormat(log, LogLevel::Debug, "{0} called", "SendWatchdogNotification");
    const char* text = this->plcRestartAllowed.load() ? "allowed" : "forbidden";
    const WatchdogStatusInfo status = this->watchdogStatus.load();
    LogFormat(log, LogLevel::Debug, "{0} called - plcStartAllowed: {1} -- new watchdog state:{2}",
        "SendWatchdogNotification", text, status);
    if (this->statusChangedRegistration && this->statusChangedRegistration->GetNotificationNameId().IsValid())
    {
        this->statusChangedRegistration->SendNotificationWithTimestamp(
            DateTime::GetUtcNow(), status, Kiv::BasicString<char>(text));
    }
}

SystemWatchdogManagerPrimary::WatchdogReadResult SystemWatchdogManagerPrimary::ReadConfig(WatchdogConfigId id)
{
    LogFormat(log, LogLevel::Trace, "{0} called", "ReadConfig");
    WatchdogReadResult result;
    if (id == WatchdogConfigId::PlcRestartAllowed)
    {
        result.value = RscVariant<512>(static_cast<std::uint8_t>(this->plcRestartAllowed.load() ? 1 : 0));
        result.result = WatchdogConfigResult::None;
    }
    else
    {
        result.result = WatchdogConfigResult::UnknownConfig;
    }
    return result;
}

SystemWatchdogManagerPrimary::WatchdogConfigResult SystemWatchdogManagerPrimary::WriteConfig(
    WatchdogConfigId id, RscVariant<512> value)
{
    LogFormat(log, LogLevel::Trace, "{0} called", "WriteConfig");
    if (id != WatchdogConfigId::PlcRestartAllowed)
    {
        return WatchdogConfigResult::UnknownConfig;
    }
    if (value.GetType() != RscType::Uint8)
    {
        LogFormat(log, LogLevel::Error, "{0} IncompatibleType type: {1} for WatchdogConfigId::PlcRestartAllowed",
            "WriteConfig", value.GetType());
        return WatchdogConfigResult::IncompatibleType;
    }
    std::uint8_t byte = 0;
    value.CopyTo(byte);
    LogFormat(log, LogLevel::Debug, "{0} write PlcRestartAllowed type: {1} value: {2:d}", "WriteConfig",
        value.GetType(), byte);
    std::lock_guard<std::mutex> lock(this->writeConfigMutex);
    // The file first: a value that could not be saved is not put in force,
    // so memory and file never disagree.
    SystemWatchdogConfig changed = this->config;
    changed.isPlcAllowedToStartAfterHwWatchdog = byte == 1;
    Commons::Xml::XmlConfigDocument document("SystemWatchdogConfigDocument", changed);
    document.Save(this->settings.configFile);
    this->config = changed;
    this->plcRestartAllowed = changed.isPlcAllowedToStartAfterHwWatchdog;
    return WatchdogConfigResult::None;
}

void SystemWatchdogManagerPrimary::QuitWatchdog()
{
    WatchdogStatusInfo expected = WatchdogStatusInfo::WatchdogOccurred;
    this->watchdogStatus.compare_exchange_strong(expected, WatchdogStatusInfo::WatchdogQuit);
}

SystemWatchdogManagerPrimary::WatchdogStatusInfo SystemWatchdogManagerPrimary::GetWatchdogStatusInfo(
    std::uint32_t& count) const
{
    count = this->rebootCounter.GetValue();
    return this->watchdogStatus.load();
}

} // namespace Kiv::System::Watchdog::Internal
