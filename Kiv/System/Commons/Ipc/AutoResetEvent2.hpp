#pragma once

#include <pthread.h>

namespace Kiv::System::Commons::Ipc
{

// An auto-reset event that threads of several processes share: placed in a
// shared-memory segment, constructed once by the process that creates the
// segment and then used in place by every process that maps it.
//
// The state is one flag, not a count: Set on a set event changes nothing,
// and every return of a wait, true or false, leaves the event clear. The flag
// is only ever assigned, never counted down, so a wait that times out on a
// clear event cannot turn it into signals nobody gave.
//
// The flag is guarded by the event's process-shared mutex (priority
// inheritance, so a low-priority setter holding it is raised to the priority
// of a real-time waiter). The mutex is robust: a process that dies holding
// it does not block the others; the next one to take it marks it consistent
// and logs an Error. Time-outs run on the monotonic clock.
//
// Every failure of the POSIX calls throws InvalidOperationException.
class AutoResetEvent2
{
    // Lets the tests hold the mutex the way a Set or a wait does.
    friend struct AutoResetEvent2TestAccess;

public:
    explicit AutoResetEvent2(bool initialState);
    ~AutoResetEvent2();

    AutoResetEvent2(const AutoResetEvent2&) = delete;
    AutoResetEvent2& operator=(const AutoResetEvent2&) = delete;

    // Sets the event and wakes one waiter.
    void Set();
    void Reset();

    // 0 waits without limit (it is not a poll); any other value waits at most
    // that many milliseconds.
    bool WaitOne(unsigned long timeout);
    // Always true: waits until the event is set, then clears it.
    bool WaitOneInfinite();
    // True when the event was set within the time-out (or by the time the
    // waiter re-took the mutex after it); the event is clear afterwards.
    bool WaitOneTimed(unsigned long timeout);

private:
    void Lock();
    void Unlock();
    // For EOWNERDEAD from a lock or wait (the mutex is held now): marks the
    // mutex consistent, logs an Error and sets result to that of the marking.
    void RecoverFromDeadOwner(int& result);

    // Guarded by mutex.
    bool signalled;
    pthread_mutex_t mutex;
    pthread_cond_t condition;
};

// Its place in shared memory must agree among the processes of one machine.
static_assert(sizeof(bool) == 1, "the flag of the event is one byte");

} // namespace Kiv::System::Commons::Ipc
