#pragma once

#include "Kiv/Plc/Commons/Internal/Esm/Realtime/SteadyTime.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

// Rounding of durations and time points (on their count since the clock's
// zero point) to multiples of a positive step.
class Auxiliaries
{
public:
    Auxiliaries() = delete;

    // The multiple of step next to value towards zero (-7 with step 5: -5).
    static Duration RoundDownToMultipleOf(Duration value, Duration step);
    static TimePoint RoundDownToMultipleOf(TimePoint value, Duration step);
    // A positive value between multiples: the next multiple up; but a
    // positive value below one step gives 0, and a negative value the
    // multiple towards zero.
    static Duration RoundUpToMultipleOf(Duration value, Duration step);
    static TimePoint RoundUpToMultipleOf(TimePoint value, Duration step);
};

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
