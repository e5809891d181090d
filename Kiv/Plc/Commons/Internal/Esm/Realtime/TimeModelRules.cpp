#include "Kiv/Plc/Commons/Internal/Esm/Realtime/TimeModelRules.hpp"

#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

namespace
{

using Kiv::System::Commons::ArgumentOutOfRangeException;

std::int64_t Microseconds(Duration value)
{
    return value.count() / 1000;
}

} // namespace

void TimeModelRules::RequirePositive(Duration value, const char* message)
{
    if (value <= Duration::zero())
    {
        throw ArgumentOutOfRangeException(message, Microseconds(value));
    }
}

void TimeModelRules::RequireNotNegative(Duration value, const char* message)
{
    if (value < Duration::zero())
    {
        throw ArgumentOutOfRangeException(message, Microseconds(value));
    }
}

void TimeModelRules::RequireMultiple(Duration value, Duration step, const char* message)
{
    if (value % step != Duration::zero())
    {
        throw ArgumentOutOfRangeException(message, Microseconds(value), Microseconds(step));
    }
}

TimePoint TimeModelRules::NextSystick(TimePoint from, Duration offset)
{
    constexpr Duration systick = std::chrono::milliseconds(1);
    const std::int64_t q = from.time_since_epoch() / systick;
    return TimePoint((q + 1) * systick + offset);
}

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
