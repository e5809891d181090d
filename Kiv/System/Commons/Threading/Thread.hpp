#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "Kiv/BasicString.hpp"
#include "Kiv/delegate.hpp"
#include "Kiv/System/Commons/Threading/AutoResetEvent.hpp"
#include "Kiv/System/Commons/Threading/ThreadSettings.hpp"
#include "Kiv/System/Commons/Threading/ThreadState.hpp"

namespace Kiv::System::Commons::Threading
{

class ThreadBinaryCompatibilityExtensions;

// The thread class of the whole system. The operating-system thread is made
// at construction, with the name, priority, CPU affinity and stack size of
// the settings, and parks until Start releases it; it then runs the entry
// routine once, reports the end and parks again, so the same object can be
// started again after its routine returned.
//
// Interruption is cooperative: a request sets a flag that the thread's next
// Sleep or auto-reset event wait turns into ThreadInterruptException (a sleep
// is woken for it at once, an event wait notices it within a second).
// Terminate cancels the thread outright. Whatever escapes the routine is
// logged through the class logger (to standard output while there is no log
// manager) and the thread parks for the next Start.
//
// State and the interruption flag are atomics; racing transitions (Join,
// Terminate, the end of Sleep) compare-and-swap from the value they read and
// give up when that fails.
//
// Waits for a routine's end (Join, the destructors, TaskThread::Stop) give up
// after the stop limit (DefaultStopLimit unless set): they log an Error
// naming the thread that still runs and go on. A destructor that gives up
// leaves the thread running its routine; once the routine returns, the thread
// ends without touching the destroyed object again.
//
// Start, Join, Terminate and the settings belong to the owner; Sleep, CheckInterruptOfCurrentThread and SetStateOfCurrentThread
// act on the calling thread's own Thread.
class Thread
{
public:
    using Runner = Kiv::delegate<void(void*)>;

    static constexpr std::uint32_t CpuAffinityAll = 0;
    static constexpr std::chrono::milliseconds DefaultStopLimit{10000};

    // Without settings, or with an empty name, the thread is named after the
    // function that constructs it: "$" and the last 14 characters of its
    // qualified name, with "." for "::". The runner must stay callable while
    // the Thread lives. Raises InvalidOperationException when the layer gives
    // no thread service, and the layer's VeException when the thread cannot
    // be made with the settings.
    [[gnu::noinline]] explicit Thread(const Runner& runner, void* argument = nullptr);
    [[gnu::noinline]] Thread(const Runner& runner, void* argument, const ThreadSettings& settings);
    [[gnu::noinline]] Thread(const Runner& runner, const ThreadSettings& settings);

    // Waits until a running routine has returned (a sleeping or waiting one is
    // interrupted first), then ends the operating-system thread and joins it.
    // A routine that has not returned within the stop limit is left running
    // (see above).
    virtual ~Thread();

    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Runs the routine again; returns once it is about to be called. Does
    // nothing while the routine runs. After Terminate it makes a new
    // operating-system thread.
    void Start();
    // Waits until the current run has ended; returns at once when there is
    // none, and when called by the thread's own routine (it cannot wait for
    // itself). After the stop limit it logs the thread and returns.
    void Join();
    // Cancels a running thread.
    void Terminate();
    bool IsJoinable() const;

    ThreadState GetState() const;

    // The settings of the operating-system thread. A running thread takes a
    // new name, priority or affinity at once; its stack size cannot change.
    const Kiv::String& GetName() const;
    void SetName(const Kiv::String& name);
    std::uint32_t GetPriority() const;
    void SetPriority(std::uint32_t priority);
    std::uint32_t GetCpuAffinity() const;
    void SetCpuAffinity(std::uint32_t cpuAffinity);
    std::uint32_t GetStackSize() const;
    void SetStackSize(std::uint32_t stackSize);
    // How long Join, the destructors and TaskThread::Stop wait for the
    // routine's end (at least 1 ms).
    std::chrono::milliseconds GetStopLimit() const;
    void SetStopLimit(std::chrono::milliseconds limit);

    // On a Thread: sleeps with state WaitSleepJoin, checks for interruption at
    // least once a second and ends early when woken. On any other thread: a
    // plain sleep.
    static void Sleep(std::uint32_t milliseconds);
    // Raises ThreadInterruptException when the calling thread's Thread was
    // asked to stop, and clears the request.
    static void CheckInterruptOfCurrentThread();
    static void SetStateOfCurrentThread(ThreadState state);
    static std::uint32_t GetCurrentThreadId();
    static void SetAsynchronousCancelability(bool enable);

    // For routines that are the system's own code but call foreign code (a
    // task, a queued task): the owner of a Thread can give it up only while
    // the thread is inside foreign code, and Leave is false once it has (the
    // routine must then return without touching its objects). A routine is
    // foreign code from its start; nothing on other threads.
    static void EnterForeignCodeOfCurrentThread();
    static bool LeaveForeignCodeOfCurrentThread();

    // "$" and the last 14 characters of the name of the function that
    // constructs the Thread (two frames above the caller).
    [[gnu::noinline]] static Kiv::String CreateDefaultThreadName();

    // The routine of the operating-system thread; argument is the Thread.
    static void* RunInternal(void* argument);

protected:
    [[gnu::noinline]] void CreateThreadInternal(const ThreadSettings& settings);
    [[gnu::noinline]] void CreateThreadInternal();

    // One run: park, then call the routine.
    void RunThread(ThreadBinaryCompatibilityExtensions& extensions);

    // Sets the interruption flag and wakes a sleep at once.
    void RequestInterrupt();

    // For destructors of derived classes, whose routines use their members:
    // waits until the current run has ended, before those members go. The
    // routine must have been asked to end already. After the stop limit, a
    // routine inside foreign code is abandoned (logged; the Thread part then
    // destroys nothing the thread uses).
    void WaitForRunToEnd();

    // Logs that the thread did not end within the limit.
    void ReportStillRunning(const char* waitName) const;

    static Thread* GetCurrentThread();

private:
    Runner runner;
    void* argument;
    std::unique_ptr<ThreadBinaryCompatibilityExtensions> extensions;
    AutoResetEvent exitEvent;
    std::atomic<ThreadState> state;
    std::atomic<bool> interruptRequested;
    std::atomic<std::uint32_t> stopLimitMs{static_cast<std::uint32_t>(DefaultStopLimit.count())};

    // Gives the thread up after the limit passed, if it runs foreign code:
    // the extensions then belong to the thread. True when given up.
    bool AbandonRun();

    // The Thread whose routine the calling thread runs, and its extensions,
    // which stay valid after the Thread was abandoned.
    static thread_local Thread* pCurrentThread;
    static thread_local ThreadBinaryCompatibilityExtensions* pCurrentExtensions;
};

} // namespace Kiv::System::Commons::Threading
