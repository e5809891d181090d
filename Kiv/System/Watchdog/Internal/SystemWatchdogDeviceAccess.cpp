#include "Kiv/System/Watchdog/Internal/SystemWatchdogDeviceAccess.hpp"

#include "Kiv/System/Watchdog/Internal/LinuxWatchdogDevice.hpp"

namespace Kiv::System::Watchdog::Internal
{

using Commons::Diagnostics::Logging::LogFormat;
using Commons::Diagnostics::Logging::LogLevel;

namespace
{
constexpr const char* operationName = "readBootStatusAndQuitWatchdog";
}

SystemWatchdogDeviceAccess::SystemWatchdogDeviceAccess()
    : SystemWatchdogDeviceAccess(std::make_unique<LinuxWatchdogDevice>())
{
}

SystemWatchdogDeviceAccess::SystemWatchdogDeviceAccess(std::unique_ptr<IWatchdogDevice> watchdogDevice)
    : device(std::move(watchdogDevice))
{
}

void SystemWatchdogDeviceAccess::Init(WatchdogDeviceSettings settings)
{
    this->deviceName = settings.deviceName;
    this->readBootStatusAndQuitWatchdog();
}

bool SystemWatchdogDeviceAccess::GetWatchdogDeviceBootstatus(unsigned int& status)
{
    status = this->bootStatus;
    return this->bootStatusRead;
}

void SystemWatchdogDeviceAccess::readBootStatusAndQuitWatchdog()
{
    // Each set-up decides afresh whether the status is known.
    this->bootStatusRead = false;
    int error = this->device->Open(this->deviceName);
    if (error != 0)
    {
        LogFormat(log, LogLevel::Error, "{0} cant open watchdog device {1}, errno: {2}", operationName,
            this->deviceName, error);
        return;
    }
    std::uint32_t status = 0;
    error = this->device->GetBootStatus(status);
    if (error == 0)
    {
        this->bootStatus = status;
        this->bootStatusRead = true;
    }
    else
    {
        LogFormat(log, LogLevel::Error, "{0}: ioctl WDIOC_GETBOOTSTATUS returned with failure: errno:{1}",
            operationName, error);
    }
    if (this->bootStatus != 0)
    {
        error = this->device->Request(this->quitWatchdogRequest, 0);
        if (error != 0)
        {
            LogFormat(log, LogLevel::Error,
                "{0}: ioctl wtd_drv_ioctl_ext_quit_watchdog returned with failure: errno: {1}", operationName, error);
        }
    }
    error = this->device->Write("V", 1);
    if (error != 0)
    {
        LogFormat(log, LogLevel::Error, "{0}: write returned with failure: errno: {1}", operationName, error);
    }
    error = this->device->Close();
    if (error != 0)
    {
        LogFormat(log, LogLevel::Error, "{0}: close returned with failure: errno: {1}", operationName, error);
    }
}

} // namespace Kiv::System::Watchdog::Internal
