#include "Kiv/Plc/Commons/Internal/Esm/Realtime/SleepSynced.hpp"

#include <cerrno>
#include <mutex>

#include "Kiv/Plc/Commons/Internal/Esm/Realtime/Auxiliaries.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Ipc/EventFunctions.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

namespace
{

constexpr Duration oneMillisecond = std::chrono::milliseconds(1);

} // namespace

SleepSynced::SleepSynced(const IRealtimeClock& clock) : clock(clock), mutex(false)
{
}

bool SleepSynced::SleepUntil(TimePoint now, TimePoint wakeupTime, TimePoint* pWakeupTime)
{
    if (pWakeupTime != nullptr)
    {
        *pWakeupTime = wakeupTime;
    }
    if (wakeupTime - now > InterruptibleAbove)
    {
        const TimePoint deadline = Auxiliaries::RoundDownToMultipleOf(wakeupTime - oneMillisecond, oneMillisecond);
        bool requested = false;
        {
            const std::lock_guard<Kiv::System::Commons::Threading::Mutex> guard(this->mutex);
            bool timedOut = false;
            while (!this->wakeupRequested && !timedOut)
            {
                timedOut = !this->clock.WaitUntil(this->conditionVariable, this->mutex, deadline);
            }
            requested = this->wakeupRequested;
            this->wakeupRequested = false;
        }
        if (requested)
        {
            return false;
        }
    }
    this->SleepUntilOsWrapper(wakeupTime);
    return true;
}

bool SleepSynced::SleepUntil(TimePoint wakeupTime, TimePoint* pWakeupTime)
{
    return this->SleepUntil(this->clock.Now(), wakeupTime, pWakeupTime);
}

bool SleepSynced::SleepFor(TimePoint now, Duration duration, TimePoint* pWakeupTime)
{
    const TimePoint target = Auxiliaries::RoundUpToMultipleOf(now + duration, oneMillisecond) + SleepForOffset;
    return this->SleepUntil(now, target, pWakeupTime);
}

bool SleepSynced::SleepFor(Duration duration, TimePoint* pWakeupTime)
{
    return this->SleepFor(this->clock.Now(), duration, pWakeupTime);
}

void SleepSynced::Wakeup()
{
    const std::lock_guard<Kiv::System::Commons::Threading::Mutex> guard(this->mutex);
    this->wakeupRequested = true;
    this->conditionVariable.NotifyOne();
}

void SleepSynced::ResetWakeup()
{
    const std::lock_guard<Kiv::System::Commons::Threading::Mutex> guard(this->mutex);
    this->wakeupRequested = false;
}

void SleepSynced::SleepUntilOsWrapper(TimePoint wakeupTime) const
{
    // A signal (a debugger, a profiler, a handler of the process) must not
    // start a task before its activation: the sleep goes on to the same
    // absolute time.
    int result = 0;
    while ((result = this->clock.SleepUntil(wakeupTime)) == EINTR)
    {
    }
    if (result != 0)
    {
        throw Kiv::System::Commons::InvalidOperationException(
            "clock_nanosleep failed: {}", Kiv::System::Commons::Ipc::GetErrorString(result));
    }
}

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
