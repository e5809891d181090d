#include "Kiv/System/Commons/Ipc/EventFunctions.hpp"

#include <cstdint>
#include <cstring>

namespace Kiv::System::Commons::Ipc
{

Kiv::BasicString<char> GetErrorString(int errorNumber)
{
    char buffer[64] = {};
    // The GNU form: the result is either the buffer or a static text.
    const char* text = strerror_r(errorNumber, buffer, sizeof buffer - 1);
    return Kiv::BasicString<char>(text != nullptr ? text : "");
}

void ConvertToTimespec(const std::chrono::time_point<std::chrono::steady_clock, std::chrono::nanoseconds>& timePoint,
                       timespec& result)
{
    constexpr std::int64_t nanosecondsPerSecond = 1000000000;
    const std::int64_t count = timePoint.time_since_epoch().count();
    result.tv_sec = static_cast<time_t>(count / nanosecondsPerSecond);
    result.tv_nsec = static_cast<long>(count % nanosecondsPerSecond);
}

} // namespace Kiv::System::Commons::Ipc
