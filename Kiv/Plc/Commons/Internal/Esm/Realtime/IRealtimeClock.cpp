#include "Kiv/Plc/Commons/Internal/Esm/Realtime/IRealtimeClock.hpp"

#include <time.h>

#include "Kiv/System/Commons/Threading/ConditionVariable.hpp"
#include "Kiv/System/Commons/Threading/Mutex.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

const SteadyRealtimeClock& SteadyRealtimeClock::GetDefault() noexcept
{
    static const SteadyRealtimeClock instance;
    return instance;
}

TimePoint SteadyRealtimeClock::Now() const
{
    return std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now());
}

int SteadyRealtimeClock::SleepUntil(TimePoint wakeupTime) const
{
    constexpr std::int64_t nanosecondsPerSecond = 1000000000;
    const std::int64_t count = wakeupTime.time_since_epoch().count();
    if (count < 0)
    {
        // Before the clock's zero point: passed long ago.
        return 0;
    }
    timespec until{};
    until.tv_sec = static_cast<time_t>(count / nanosecondsPerSecond);
    until.tv_nsec = static_cast<long>(count % nanosecondsPerSecond);
    return ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
}

bool SteadyRealtimeClock::WaitUntil(Kiv::System::Commons::Threading::ConditionVariable& conditionVariable,
                                    Kiv::System::Commons::Threading::Mutex& mutex, TimePoint deadline) const
{
    return conditionVariable.WaitUntilInternal(mutex, deadline);
}

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
