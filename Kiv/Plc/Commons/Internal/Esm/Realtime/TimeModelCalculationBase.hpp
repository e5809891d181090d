#pragma once

#include "Kiv/Plc/Commons/Internal/Esm/Realtime/SteadyTime.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/Unaligned.hpp"

#include <cstdint>
#include <ostream>

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

// What both calculations begin with. The calculations live in the time
// domain's segment, read by every process, and are stored packed: the time
// point follows the sequence number with no gap.
struct TimeModelCalculationBase
{
    // The time domain's sequence number of this calculation; 0 in one fresh
    // from a calculator.
    std::uint32_t SeqNoVarsWrite = 0;
    // The first sync point (Esm) or the first cycle start (master I/O).
    Unaligned<TimePoint> TpFirst;
};

static_assert(sizeof(TimeModelCalculationBase) == 12, "the time point follows the sequence number directly");

bool operator==(const TimeModelCalculationBase& left, const TimeModelCalculationBase& right);
inline bool operator!=(const TimeModelCalculationBase& left, const TimeModelCalculationBase& right)
{
    return !(left == right);
}

// "TimeModelCalculationBase(SeqNoVarsWrite=n TpFirst=t)".
std::ostream& operator<<(std::ostream& os, const TimeModelCalculationBase& calculation);

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
