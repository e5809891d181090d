#pragma once

#include "Kiv/Plc/Commons/Internal/Esm/Realtime/SteadyTime.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

// The checks the time-model calculators are made of. Each raises
// ArgumentOutOfRangeException with its message, whose placeholders receive
// the durations in whole microseconds (truncated), as the settings documents
// give them.
class TimeModelRules
{
public:
    TimeModelRules() = delete;

    static void RequirePositive(Duration value, const char* message);
    static void RequireNotNegative(Duration value, const char* message);
    // value is a whole multiple of step (step > 0, checked before).
    static void RequireMultiple(Duration value, Duration step, const char* message);

    // The first whole millisecond strictly after from, shifted by offset.
    static TimePoint NextSystick(TimePoint from, Duration offset);
};

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
