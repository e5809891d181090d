#include "Kiv/Plc/Commons/Internal/Esm/Realtime/Auxiliaries.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

Duration Auxiliaries::RoundDownToMultipleOf(Duration value, Duration step)
{
    // Integer division truncates towards zero: sign(d) * (|d| / m) * m.
    return (value / step) * step;
}

TimePoint Auxiliaries::RoundDownToMultipleOf(TimePoint value, Duration step)
{
    return TimePoint(RoundDownToMultipleOf(value.time_since_epoch(), step));
}

Duration Auxiliaries::RoundUpToMultipleOf(Duration value, Duration step)
{
    const Duration down = RoundDownToMultipleOf(value, step);
    if (down == Duration::zero() || down >= value)
    {
        return down;
    }
    return down + step;
}

TimePoint Auxiliaries::RoundUpToMultipleOf(TimePoint value, Duration step)
{
    return TimePoint(RoundUpToMultipleOf(value.time_since_epoch(), step));
}

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
