#pragma once

#include <cstdint>
#include <memory>

#include "Kiv/System/Commons/Threading/ConditionVariable.hpp"
#include "Kiv/System/Commons/Threading/Mutex.hpp"

namespace Kiv::System::Commons::Threading
{

// An auto-reset event that counts its signals: each Set lets one more wait
// through. It behaves like AutoResetEvent otherwise (thread state
// WaitSleepJoin while a Thread waits, an interruption check at least once a
// second).
//
// The count is 8 bits wide and stays within them: it stops at 255 (further
// signals are not counted) and at 0 (a wait that timed out, or a Reset
// without a signal, takes nothing), so it never wraps into signals that were
// not given or loses the ones that were.
//
// The count is guarded by the event's mutex; every operation may be called
// from any thread.
class AutoResetEvent2
{
public:
    static constexpr std::uint8_t MaximumCount = 255;

    // The count starts at 1 when signalled, else at 0.
    explicit AutoResetEvent2(bool initiallySignalled);
    ~AutoResetEvent2();

    AutoResetEvent2(const AutoResetEvent2&) = delete;
    AutoResetEvent2& operator=(const AutoResetEvent2&) = delete;

    // Adds one signal and wakes one waiter.
    void Set();
    // Takes one signal back, if there is one.
    void Reset();

    // A timeout of 0 waits without limit. True, and one signal taken, when the
    // count was above 0; false when the timeout (milliseconds) passed.
    bool WaitOne(std::uint32_t timeoutMs);

    // The two halves of WaitOne; the caller holds the event's mutex.
    bool TimedWaitOne(std::uint32_t timeoutMs);
    bool WaitOneInfinite();

private:
    std::uint8_t count;
    Mutex mutex;
    std::unique_ptr<ConditionVariable> condition;
};

} // namespace Kiv::System::Commons::Threading
