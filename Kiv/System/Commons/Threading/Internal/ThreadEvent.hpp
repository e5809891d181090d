#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "Kiv/System/Commons/Threading/ConditionVariable.hpp"
#include "Kiv/System/Commons/Threading/Mutex.hpp"

namespace Kiv::System::Commons::Threading::Internal
{

// The wake-up event inside every Thread: Thread::Sleep waits on it, and a
// post ends the sleep early. Unlike the auto-reset events it neither checks
// for interruption nor touches the thread state, so the thread class can use
// it while it manages both itself.
//
// The flag is guarded by the event's mutex. A timed wait clears it; a wait
// without limit leaves it set.
class ThreadEvent
{
public:
    using Milliseconds = std::chrono::duration<std::int64_t, std::milli>;
    using Nanoseconds = std::chrono::duration<std::int64_t, std::nano>;
    using TimePoint = std::chrono::time_point<std::chrono::steady_clock, Nanoseconds>;

    // Passed as the timeout, it makes the wait unlimited.
    static constexpr Milliseconds TimeoutInfinite = Milliseconds::min();
    // Timed waits end on a whole multiple of it since the clock's epoch.
    static constexpr Nanoseconds intervalSysTick{1000000};

    explicit ThreadEvent(bool initiallySignalled);
    ~ThreadEvent();

    ThreadEvent(const ThreadEvent&) = delete;
    ThreadEvent& operator=(const ThreadEvent&) = delete;

    void Set();
    // Clears the flag.
    void Reset();

    // TimeoutInfinite waits until the flag is set and leaves it set; a timeout
    // of 0 or below returns false at once; any other timeout waits at most
    // that long (to the next whole millisecond), clears the flag and tells
    // whether it was set.
    bool WaitOne(Milliseconds timeout);

    // The two halves of WaitOne; the caller holds the event's mutex.
    bool TimedWaitOne(Milliseconds timeout);
    bool WaitOneInfinite();

    // Toward zero. A multiple of 0 raises ArgumentOutOfRangeException.
    static Nanoseconds RoundDownToMultipleOf(Nanoseconds value, std::uint64_t multiple);
    // Up to the next multiple; a value that rounds down to 0 gives the
    // multiple itself. A multiple of 0 or below, or a result beyond the
    // range, raises ArgumentOutOfRangeException.
    static Nanoseconds RoundUpToMultipleOf(Nanoseconds value, Nanoseconds multiple);
    static TimePoint RoundUpToMultipleOf(TimePoint value, Nanoseconds multiple);

private:
    bool signalled;
    Mutex mutex;
    std::unique_ptr<ConditionVariable> condition;
};

} // namespace Kiv::System::Commons::Threading::Internal
