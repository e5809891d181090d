#pragma once

#include "Kiv/Plc/Commons/Internal/Esm/Realtime/IRealtimeClock.hpp"
#include "Kiv/System/Commons/Threading/ConditionVariable.hpp"
#include "Kiv/System/Commons/Threading/Mutex.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

// A sleep to an absolute time on the monotonic clock that another thread can
// end early with Wakeup.
//
// A sleep of more than 10 ms first waits interruptibly on a condition
// variable until a whole millisecond at least 1 ms before the target, then
// sleeps precisely (clock_nanosleep, TIMER_ABSTIME) to the target; a shorter
// sleep is the precise sleep only and cannot be shortened. A signal does not
// end the precise sleep: it is resumed to the same absolute time.
//
// One thread sleeps; Wakeup and ResetWakeup may come from any thread.
// wakeupRequested is guarded by mutex. A request that arrives while no
// interruptible phase runs stays pending and ends the next one at once.
class SleepSynced
{
public:
    // Longer sleeps have an interruptible phase.
    static constexpr Duration InterruptibleAbove = std::chrono::milliseconds(10);
    // SleepFor ends this long after a whole millisecond.
    static constexpr Duration SleepForOffset = std::chrono::microseconds(50);

    // clock must outlive the object.
    explicit SleepSynced(const IRealtimeClock& clock = SteadyRealtimeClock::GetDefault());

    SleepSynced(const SleepSynced&) = delete;
    SleepSynced& operator=(const SleepSynced&) = delete;

    // True when the sleep ran to wakeupTime, false when Wakeup ended it;
    // pWakeupTime, when not null, receives wakeupTime.
    bool SleepUntil(TimePoint now, TimePoint wakeupTime, TimePoint* pWakeupTime);
    bool SleepUntil(TimePoint wakeupTime, TimePoint* pWakeupTime);
    // Until the whole millisecond at or after now + duration, plus 50 us.
    bool SleepFor(TimePoint now, Duration duration, TimePoint* pWakeupTime);
    bool SleepFor(Duration duration, TimePoint* pWakeupTime);

    void Wakeup();
    void ResetWakeup();

    // The precise sleep, resumed after a signal; InvalidOperationException
    // for any other failure of the clock.
    void SleepUntilOsWrapper(TimePoint wakeupTime) const;

private:
    const IRealtimeClock& clock;
    Kiv::System::Commons::Threading::Mutex mutex;
    Kiv::System::Commons::Threading::ConditionVariable conditionVariable;
    // Guarded by mutex.
    bool wakeupRequested = false;
};

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
