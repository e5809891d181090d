#pragma once

#include "Kiv/System/Watchdog/Internal/IWatchdogDevice.hpp"

namespace Kiv::System::Watchdog::Internal
{

// The watchdog device through the Linux watchdog interface.
class LinuxWatchdogDevice : public IWatchdogDevice
{
public:
    LinuxWatchdogDevice() = default;
    LinuxWatchdogDevice(const LinuxWatchdogDevice&) = delete;
    LinuxWatchdogDevice& operator=(const LinuxWatchdogDevice&) = delete;
    ~LinuxWatchdogDevice() override;

    int Open(const Kiv::BasicString<char>& path) override;
    int GetBootStatus(std::uint32_t& status) override;
    int Request(std::uint32_t request, unsigned long argument) override;
    int Write(const char* data, std::size_t size) override;
    int Close() override;

private:
    int descriptor = -1;
};

} // namespace Kiv::System::Watchdog::Internal
