#pragma once

#include "Kiv/Plc/Commons/Internal/Esm/Realtime/SteadyTime.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

// The grid shared by both time models. Lives in the time domain's segment:
// only these fields.
struct CommonTimeModelSettings
{
    // Wake-up intervals and time-window offsets are rounded to this.
    Duration ResolutionTimegrid = std::chrono::microseconds(100);
    // The time windows start this long after each whole millisecond.
    Duration OffsetSystickToTimeWindows = std::chrono::microseconds(50);

    // The first three rules of both calculators, in their order: raises
    // ArgumentOutOfRangeException with the message of the first broken one.
    void Validate() const;
};

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
