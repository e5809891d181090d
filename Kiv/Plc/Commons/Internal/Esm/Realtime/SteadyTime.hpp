#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

// Times of the real-time layer: signed 64-bit nanosecond counts, time points on
// the monotonic clock (CLOCK_MONOTONIC), so that every process of the
// controller meets the same grid.
using Duration = std::chrono::nanoseconds;
using TimePoint = std::chrono::time_point<std::chrono::steady_clock, Duration>;

static_assert(sizeof(Duration) == 8 && sizeof(TimePoint) == 8, "times are 64-bit nanosecond counts");

// A time point as its nanosecond count since the clock's zero point, no unit.
std::ostream& operator<<(std::ostream& os, TimePoint timePoint);
// A duration as its nanosecond count followed by "ns".
std::ostream& operator<<(std::ostream& os, Duration duration);

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
