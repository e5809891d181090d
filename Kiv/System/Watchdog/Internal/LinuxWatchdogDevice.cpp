#include "Kiv/System/Watchdog/Internal/LinuxWatchdogDevice.hpp"

#include <cerrno>
#include <fcntl.h>
#include <linux/watchdog.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace Kiv::System::Watchdog::Internal
{

LinuxWatchdogDevice::~LinuxWatchdogDevice()
{
    this->Close();
}

int LinuxWatchdogDevice::Open(const Kiv::BasicString<char>& path)
{
    this->Close();
    this->descriptor = ::open(path.CStr(), O_RDWR | O_CLOEXEC);
    return this->descriptor < 0 ? errno : 0;
}

int LinuxWatchdogDevice::GetBootStatus(std::uint32_t& status)
{
    int value = 0;
    if (::ioctl(this->descriptor, WDIOC_GETBOOTSTATUS, &value) != 0)
    {
        return errno;
    }
    status = static_cast<std::uint32_t>(value);
    return 0;
}

int LinuxWatchdogDevice::Request(std::uint32_t request, unsigned long argument)
{
    return ::ioctl(this->descriptor, request, argument) != 0 ? errno : 0;
}

int LinuxWatchdogDevice::Write(const char* data, std::size_t size)
{
    ssize_t written;
    do
    {
        written = ::write(this->descriptor, data, size);
    } while (written < 0 && errno == EINTR);
    if (written < 0)
    {
        return errno;
    }
    return static_cast<std::size_t>(written) == size ? 0 : EIO;
}

int LinuxWatchdogDevice::Close()
{
    if (this->descriptor < 0)
    {
        return 0;
    }
    // The descriptor is gone after close whatever it reports (no retry on EINTR).
    const int result = ::close(this->descriptor);
    this->descriptor = -1;
    return result != 0 ? errno : 0;
}

} // namespace Kiv::System::Watchdog::Internal
