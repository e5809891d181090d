#pragma once

#include "Kiv/Plc/Commons/Internal/Esm/Realtime/SteadyTime.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

// The strategy of one time model: when a schedule must (re)initialise, what
// interval it uses and where it is anchored. Owned by one RateMonotonic and
// used by its thread only.
class IRateMonotonicInitializer
{
public:
    // The special interval requests of a schedule (negative durations).
    static constexpr Duration WatchdogIntervalRequest = std::chrono::hours(-1);
    static constexpr Duration IoIntervalRequest = std::chrono::hours(-2);
    static constexpr Duration MasterIoIntervalRequest = std::chrono::hours(-3);

    virtual ~IRateMonotonicInitializer() = default;

    virtual bool IsInitializationNeeded() = 0;
    // The interval to use for the one asked for; ArgumentOutOfRangeException
    // "IntervalWakeup must be positive." for a negative one that is no
    // request of this model.
    virtual Duration DetermineIntervalWakeup(Duration intervalWakeup) = 0;
    virtual TimePoint GetTpFirst() = 0;
    virtual void PrepareInitialization() = 0;
    virtual void InitializationFinished() = 0;
};

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
