#include "Kiv/System/Commons/Threading/Internal/ThreadEvent.hpp"

#include <limits>
#include <mutex>

#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"

namespace Kiv::System::Commons::Threading::Internal
{

ThreadEvent::ThreadEvent(bool initiallySignalled)
    : signalled(initiallySignalled), mutex(false), condition(std::make_unique<ConditionVariable>())
{
}

ThreadEvent::~ThreadEvent() = default;

void ThreadEvent::Set()
{
    std::lock_guard<Mutex> guard(this->mutex);
    this->signalled = true;
    this->condition->NotifyOne();
}

void ThreadEvent::Reset()
{
    std::lock_guard<Mutex> guard(this->mutex);
    this->signalled = false;
}

bool ThreadEvent::WaitOne(Milliseconds timeout)
{
    std::lock_guard<Mutex> guard(this->mutex);
    if (timeout == TimeoutInfinite)
    {
        return this->WaitOneInfinite();
    }
    return this->TimedWaitOne(timeout);
}

bool ThreadEvent::WaitOneInfinite()
{
    while (!this->signalled)
    {
        this->condition->WaitInternal(this->mutex);
    }
    return true;
}

bool ThreadEvent::TimedWaitOne(Milliseconds timeout)
{
    if (timeout.count() <= 0)
    {
        return false;
    }
    const TimePoint now = std::chrono::steady_clock::now();
    // A timeout too long for the clock waits until the clock's end instead of
    // overflowing into the past.
    const std::int64_t nanosPerMilli = intervalSysTick.count();
    const std::int64_t nanosLeft = Nanoseconds::max().count() - now.time_since_epoch().count();
    const TimePoint deadline = timeout.count() < nanosLeft / nanosPerMilli - 1
        ? RoundUpToMultipleOf(now + std::chrono::duration_cast<Nanoseconds>(timeout), intervalSysTick)
        : TimePoint(RoundDownToMultipleOf(Nanoseconds::max(), static_cast<std::uint64_t>(nanosPerMilli)));

    bool woken = true;
    while (!this->signalled && woken)
    {
        woken = this->condition->WaitUntilInternal(this->mutex, deadline);
    }
    const bool result = this->signalled;
    this->signalled = false;
    return result;
}

ThreadEvent::Nanoseconds ThreadEvent::RoundDownToMultipleOf(Nanoseconds value, std::uint64_t multiple)
{
    if (multiple == 0)
    {
        throw ArgumentOutOfRangeException(ArgumentOutOfRangeException::defaultMessage, "multiple", multiple);
    }
    const std::int64_t count = value.count();
    // The magnitude in unsigned arithmetic, so that the most negative value
    // has one too.
    const std::uint64_t magnitude =
        count < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
    const std::uint64_t rounded = magnitude / multiple * multiple;
    return Nanoseconds(count < 0 ? static_cast<std::int64_t>(std::uint64_t{0} - rounded)
                                 : static_cast<std::int64_t>(rounded));
}

ThreadEvent::Nanoseconds ThreadEvent::RoundUpToMultipleOf(Nanoseconds value, Nanoseconds multiple)
{
    if (multiple.count() <= 0)
    {
        throw ArgumentOutOfRangeException(ArgumentOutOfRangeException::defaultMessage, "multiple", multiple.count());
    }
    const Nanoseconds rounded = RoundDownToMultipleOf(value, static_cast<std::uint64_t>(multiple.count()));
    if (rounded.count() == 0)
    {
        return multiple;
    }
    if (rounded < value)
    {
        // Only a positive value lies above its rounding toward zero.
        if (rounded.count() > std::numeric_limits<std::int64_t>::max() - multiple.count())
        {
            throw ArgumentOutOfRangeException(ArgumentOutOfRangeException::defaultMessage, "value", value.count());
        }
        return rounded + multiple;
    }
    return rounded;
}

ThreadEvent::TimePoint ThreadEvent::RoundUpToMultipleOf(TimePoint value, Nanoseconds multiple)
{
    return TimePoint(RoundUpToMultipleOf(value.time_since_epoch(), multiple));
}

} // namespace Kiv::System::Commons::Threading::Internal
