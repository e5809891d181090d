#pragma once

#include <cstdint>
#include <memory>

#include "Kiv/System/Commons/Threading/ConditionVariable.hpp"
#include "Kiv/System/Commons/Threading/Mutex.hpp"

namespace Kiv::System::Commons::Threading
{

class Thread;

// Lets one thread wake another: Set signals, and the next wait takes the
// signal and clears it; signals that come before a wait do not add up.
//
// While a Thread waits here its state reads WaitSleepJoin, and the wait
// checks at least once a second whether the thread was interrupted; it then
// leaves with ThreadInterruptException and the signal stays.
//
// The flag is guarded by the event's mutex; every operation may be called
// from any thread.
class AutoResetEvent
{
public:
    explicit AutoResetEvent(bool initiallySignalled);
    ~AutoResetEvent();

    AutoResetEvent(const AutoResetEvent&) = delete;
    AutoResetEvent& operator=(const AutoResetEvent&) = delete;

    // Signals and wakes one waiter.
    void Set();

    // A timeout of 0 waits without limit. True when the event was signalled,
    // false when the timeout (milliseconds) passed; either way the event is
    // not signalled afterwards.
    bool WaitOne(std::uint32_t timeoutMs);

    // The two halves of WaitOne; the caller holds the event's mutex.
    bool TimedWaitOne(std::uint32_t timeoutMs);
    bool WaitOneInfinite();

private:
    // The thread class clears its exit event when a run begins.
    friend class Thread;
    void Clear();

    bool signalled;
    Mutex mutex;
    std::unique_ptr<ConditionVariable> condition;
};

} // namespace Kiv::System::Commons::Threading
