#pragma once

#include "Kiv/Plc/Commons/Internal/Esm/Realtime/TimeModelCalculationBase.hpp"

#include <ostream>

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

// The Esm time model in force: the first sync point and the intervals every
// Esm schedule derives its grid from. Packed, like its base.
struct EsmTimeModelCalculation : TimeModelCalculationBase
{
    Unaligned<Duration> SyncPointInterval{std::chrono::microseconds(500)};
    Unaligned<Duration> WatchdogInterval{std::chrono::microseconds(500)};
    Unaligned<Duration> IoInterval{std::chrono::microseconds(500)};
};

static_assert(sizeof(EsmTimeModelCalculation) == 36, "packed: base, then three intervals");

bool operator==(const EsmTimeModelCalculation& left, const EsmTimeModelCalculation& right);
inline bool operator!=(const EsmTimeModelCalculation& left, const EsmTimeModelCalculation& right)
{
    return !(left == right);
}

// "EsmTimeModelCalculation(<base> SyncPointInterval=a WatchdogInterval=b IoInterval=c)".
std::ostream& operator<<(std::ostream& os, const EsmTimeModelCalculation& calculation);

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
