#pragma once

#include <boost/interprocess/sync/interprocess_condition.hpp>
#include <boost/interprocess/sync/interprocess_mutex.hpp>

namespace Kiv::System::Commons::Ipc
{

// The older auto-reset event that threads of several processes share through
// shared memory, built on the Boost.Interprocess mutex and condition. Its
// time-outs follow the wall clock (UTC); new code uses AutoResetEvent2, whose
// time-outs are monotonic.
//
// The flag is guarded by the event's mutex; Set on a set event changes
// nothing, and every return of a wait leaves the event clear.
class AutoResetEvent
{
public:
    explicit AutoResetEvent(bool initialState);

    AutoResetEvent(const AutoResetEvent&) = delete;
    AutoResetEvent& operator=(const AutoResetEvent&) = delete;

    // Sets the event and wakes one waiter.
    void Set();
    void Reset();

    // True when the event was set within the time-out (milliseconds), or by
    // the time the waiter re-took the mutex after it.
    bool TimedWaitOne(unsigned long timeout);

private:
    // Guarded by mutex.
    bool signalled;
    boost::interprocess::interprocess_mutex mutex;
    boost::interprocess::interprocess_condition condition;
};

} // namespace Kiv::System::Commons::Ipc
