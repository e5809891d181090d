#pragma once

#include <ctime>

#include <cstdint>

namespace Kiv::System::Ve::Internal::Linux
{

// Turns the layer's relative timeouts (milliseconds) into the absolute times
// that the POSIX waiting functions take.
class TimeoutConversion
{
public:
    enum class ClockId : std::uint32_t
    {
        Realtime = 0,
        Monotonic = 1
    };

    TimeoutConversion() = delete;

    // The clock's current time plus timeoutMs. Throws VeException "Unknown
    // clock requested." for another clock and "Could not compute timeout."
    // when the clock cannot be read.
    static void Convert(std::uint32_t timeoutMs, timespec& result, ClockId clock);
    // Splits nanoseconds since the clock's epoch into seconds and nanoseconds.
    static void NsAbsoluteToTimespec(std::int64_t timeNs, timespec& result);
};

} // namespace Kiv::System::Ve::Internal::Linux
