#pragma once

#include "Kiv/BasicString.hpp"

#include <cstddef>
#include <cstdint>

namespace Kiv::System::Watchdog::Internal
{

// The calls made on the kernel's watchdog device, so that tests run against
// a simulator (there is no watchdog device on a build machine). Every
// operation returns 0 on success and the errno value otherwise.
class IWatchdogDevice
{
public:
    virtual ~IWatchdogDevice() = default;

    // Opens the device for reading and writing.
    virtual int Open(const Kiv::BasicString<char>& path) = 0;
    // WDIOC_GETBOOTSTATUS.
    virtual int GetBootStatus(std::uint32_t& status) = 0;
    // A request without data (the driver's own quit request).
    virtual int Request(std::uint32_t request, unsigned long argument) = 0;
    // Succeeds only when every byte was written.
    virtual int Write(const char* data, std::size_t size) = 0;
    virtual int Close() = 0;
};

} // namespace Kiv::System::Watchdog::Internal
