#pragma once

#include <memory>

#include "Kiv/Plc/Commons/Internal/Esm/Realtime/IRateMonotonicInitializer.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/SleepSynced.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/TimeModel.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/UseOffsetToTimeWindow.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

// The schedule of one periodic activity on the PLC's common time grid: it
// computes the absolute activation times on the monotonic clock, anchored on
// a time model of the time domain (read through the process's
// TimeDomainProxy), and sleeps to each with its SleepSynced.
//
// The first Sleep initialises the schedule; with the Esm and MasterIo models
// it initialises again at the next Sleep after every new publication of the
// model, re-anchoring on the new first point. An overrun drops the missed
// activations and goes on at the first grid point after now.
//
// The schedule belongs to the one thread that calls Sleep (no lock on its
// members); Wakeup and ResetWakeup may come from any thread. Between
// initialisations Sleep allocates nothing and formats nothing unless its log
// levels (Debug, Trace) are enabled.
class RateMonotonic : private Kiv::System::Commons::Diagnostics::Logging::Loggable<RateMonotonic>
{
public:
    // interval: a duration, 0 (1 ms under Esm and MasterIo) or one of the
    // requests of IRateMonotonicInitializer. clock must outlive the object.
    RateMonotonic(TimeModel timeModel, Duration intervalWakeup, UseOffsetToTimeWindow useOffsetToTimeWindow,
                  const IRealtimeClock& clock = SteadyRealtimeClock::GetDefault());
    // With an explicit offset after each sync point (rounded up to the grid);
    // ArgumentOutOfRangeException "IntervalWakeup must be positive." for a
    // negative interval.
    RateMonotonic(TimeModel timeModel, Duration intervalWakeup, Duration syncPointOffset,
                  const IRealtimeClock& clock = SteadyRealtimeClock::GetDefault());

    RateMonotonic(const RateMonotonic&) = delete;
    RateMonotonic& operator=(const RateMonotonic&) = delete;

    // Sleeps until the next activation: true when it slept until it, false
    // when Wakeup ended the sleep. pWakeupTime receives the activation,
    // pPlannedTime the activation planned before this call (either may be
    // null). An initialisation that fails (no time-domain proxy, an interval
    // that is not positive) raises, and the next Sleep tries again.
    bool Sleep(TimePoint now, TimePoint* pWakeupTime, TimePoint* pPlannedTime);
    bool Sleep(TimePoint* pWakeupTime, TimePoint* pPlannedTime);

    void Wakeup();
    void ResetWakeup();

    void GetWakeupTime(TimePoint now, TimePoint& wakeup);
    void GetWakeupTimeInitial(TimePoint now, TimePoint& wakeup);
    void GetWakeupTimeNext(TimePoint& wakeup);
    void GetWakeupTimeSkipped(TimePoint now, TimePoint& wakeup);
    bool IsInitializationNeeded();

    static Duration GetOffsetToTimeWindow(UseOffsetToTimeWindow useOffsetToTimeWindow);
    // ArgumentException for a value outside the enumeration.
    static std::unique_ptr<IRateMonotonicInitializer> CreateRateMonotonicInitializer(TimeModel timeModel);

private:
    const IRealtimeClock& clock;
    TimePoint tpNext{};
    Duration intervalWakeupUsed = Duration::zero();
    Duration intervalWakeup;
    Duration syncPointOffset = Duration::zero();
    Duration syncPointOffsetUsed = Duration::zero();
    std::unique_ptr<IRateMonotonicInitializer> initializer;
    UseOffsetToTimeWindow useOffsetToTimeWindow;
    SleepSynced sleepSynced;
};

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
