#pragma once

#include "Kiv/Plc/Commons/Internal/Esm/Realtime/TimeModelCalculationBase.hpp"

#include <ostream>

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

// The master-I/O time model in force. MasterIoInterval 0: no master-I/O model.
// Packed, like its base.
struct MasterIoTimeModelCalculation : TimeModelCalculationBase
{
    Unaligned<Duration> MasterIoInterval;
};

static_assert(sizeof(MasterIoTimeModelCalculation) == 20, "packed: base, then the interval");

bool operator==(const MasterIoTimeModelCalculation& left, const MasterIoTimeModelCalculation& right);
inline bool operator!=(const MasterIoTimeModelCalculation& left, const MasterIoTimeModelCalculation& right)
{
    return !(left == right);
}

// "MasterIoTimeModelCalculation(<base> MasterIoInterval=a)".
std::ostream& operator<<(std::ostream& os, const MasterIoTimeModelCalculation& calculation);

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
