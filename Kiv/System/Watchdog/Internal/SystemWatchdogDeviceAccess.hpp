#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Watchdog/Internal/IWatchdogDevice.hpp"
#include "Kiv/System/Watchdog/Internal/WatchdogSettingsRecords.hpp"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Kiv::System::Watchdog::Internal
{

// Reads the hardware watchdog's boot status once per set-up, quits a
// watchdog event and closes the device with the magic character.
class SystemWatchdogDeviceAccess : private Commons::Diagnostics::Logging::Loggable<SystemWatchdogDeviceAccess>
{
public:
    static constexpr std::uint32_t defaultQuitWatchdogRequest = 0xE001;

    // The Linux watchdog device.
    SystemWatchdogDeviceAccess();
    explicit SystemWatchdogDeviceAccess(std::unique_ptr<IWatchdogDevice> device);
    SystemWatchdogDeviceAccess(const SystemWatchdogDeviceAccess&) = delete;
    SystemWatchdogDeviceAccess& operator=(const SystemWatchdogDeviceAccess&) = delete;
    virtual ~SystemWatchdogDeviceAccess() = default;

    void Init(WatchdogDeviceSettings settings);
    // False when the last Init could not open the device or read the boot
    // status: the status is then unknown, not "no reset".
    virtual bool GetWatchdogDeviceBootstatus(unsigned int& status);

private:
    void readBootStatusAndQuitWatchdog();

    Kiv::BasicString<char> deviceName;
    std::uint32_t bootStatus = 0;
    const std::uint32_t quitWatchdogRequest = defaultQuitWatchdogRequest;
    bool bootStatusRead = false;
    std::unique_ptr<IWatchdogDevice> device;
};

} // namespace Kiv::System::Watchdog::Internal
