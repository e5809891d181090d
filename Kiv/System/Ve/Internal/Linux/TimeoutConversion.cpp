#include "Kiv/System/Ve/Internal/Linux/TimeoutConversion.hpp"

#include "Kiv/System/Ve/Exceptions/VeException.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

namespace
{
constexpr long nanosecondsPerSecond = 1000000000L;
}

void TimeoutConversion::Convert(std::uint32_t timeoutMs, timespec& result, ClockId clock)
{
    result.tv_sec = 0;
    result.tv_nsec = 0;

    clockid_t posixClock;
    switch (clock)
    {
    case ClockId::Realtime:
        posixClock = CLOCK_REALTIME;
        break;
    case ClockId::Monotonic:
        posixClock = CLOCK_MONOTONIC;
        break;
    default:
        throw Exceptions::VeException("Unknown clock requested.");
    }

    if (clock_gettime(posixClock, &result) != 0)
    {
        throw Exceptions::VeException("Could not compute timeout.");
    }

    result.tv_sec += static_cast<time_t>(timeoutMs / 1000U);
    result.tv_nsec += static_cast<long>(timeoutMs % 1000U) * 1000000L;
    while (result.tv_nsec >= nanosecondsPerSecond)
    {
        result.tv_nsec -= nanosecondsPerSecond;
        ++result.tv_sec;
    }
}

void TimeoutConversion::NsAbsoluteToTimespec(std::int64_t timeNs, timespec& result)
{
    std::int64_t seconds = timeNs / nanosecondsPerSecond;
    std::int64_t nanoseconds = timeNs % nanosecondsPerSecond;
    // A time before the epoch keeps its nanoseconds in [0, 1 s): the POSIX
    // waits refuse a negative nanosecond field instead of timing out.
    if (nanoseconds < 0)
    {
        nanoseconds += nanosecondsPerSecond;
        --seconds;
    }
    result.tv_sec = static_cast<time_t>(seconds);
    result.tv_nsec = static_cast<long>(nanoseconds);
}

} // namespace Kiv::System::Ve::Internal::Linux
