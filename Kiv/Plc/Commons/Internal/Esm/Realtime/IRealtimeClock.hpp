#pragma once

#include "Kiv/Plc/Commons/Internal/Esm/Realtime/SteadyTime.hpp"

namespace Kiv::System::Commons::Threading
{
class ConditionVariable;
class Mutex;
} // namespace Kiv::System::Commons::Threading

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

// The clock and the sleeps of the periodic schedules, so that tests drive
// them on virtual time. SteadyRealtimeClock is the real one.
//
// Called from the thread that sleeps; an implementation used by several
// schedules at once must be thread-safe.
class IRealtimeClock
{
public:
    virtual ~IRealtimeClock() = default;

    // The current time of the monotonic clock.
    virtual TimePoint Now() const = 0;
    // Sleeps until the absolute time on the monotonic clock; returns 0, or
    // the error number of an interrupted or failed sleep (EINTR for a
    // signal), like clock_nanosleep.
    virtual int SleepUntil(TimePoint wakeupTime) const = 0;
    // Waits on conditionVariable (mutex held) until notified or until the
    // deadline: false when the deadline passed.
    virtual bool WaitUntil(Kiv::System::Commons::Threading::ConditionVariable& conditionVariable,
                           Kiv::System::Commons::Threading::Mutex& mutex, TimePoint deadline) const = 0;
};

// CLOCK_MONOTONIC, clock_nanosleep with TIMER_ABSTIME and the framework's
// condition variable.
class SteadyRealtimeClock : public IRealtimeClock
{
public:
    // The process's one instance, the default of every schedule.
    static const SteadyRealtimeClock& GetDefault() noexcept;

    TimePoint Now() const override;
    int SleepUntil(TimePoint wakeupTime) const override;
    bool WaitUntil(Kiv::System::Commons::Threading::ConditionVariable& conditionVariable,
                   Kiv::System::Commons::Threading::Mutex& mutex, TimePoint deadline) const override;
};

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
