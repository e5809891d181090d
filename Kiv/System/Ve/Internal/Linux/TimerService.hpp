#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <ctime>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/Internal/Linux/ConditionVariableService.hpp"
#include "Kiv/System/Ve/Internal/Linux/MutexService.hpp"
#include "Kiv/System/Ve/Internal/TimerServiceBase.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

// A periodic timer on a thread of its own. Deadlines are absolute on the
// monotonic clock (previous deadline + interval), so the period does not drift
// with the handler's run time: the first call comes at start (t0), call k at
// t0 + k * interval. An overrun is caught up call by call, never skipped, and
// no call comes before its deadline.
//
// The timer thread has its name, scheduling and CPU affinity before its first
// handler call: it begins only once Start has applied them.
//
// Locking: `mutex` pairs the timer thread's waits with Start (gateOpen) and
// Stop (isRunning is cleared under it, so a stop is never missed by a thread
// about to wait). The handler runs without it.
//
// Stop and destruction may be called from inside the handler: neither joins
// the timer thread then (it is the caller); the thread leaves its loop when
// the handler returns. After a Stop from inside, the next Start, Stop or the
// destructor (on another thread) joins it; a destructor on the timer thread
// detaches it and the thread no longer touches the object. Start from inside
// the handler is refused.
class TimerService : public TimerServiceBase
{
public:
    // The latency device of the kernel; SetLatencyTarget takes another path
    // for tests.
    static constexpr const char* DefaultLatencyDevicePath = "/dev/cpu_dma_latency";
    static constexpr std::uint32_t MaxNameLength = 15;

    // Stores the settings; nothing reaches the operating system before Start.
    TimerService(std::uint32_t intervalUs, const Kiv::BasicString<char>& name, std::uint32_t priority,
                 std::uint32_t cpuAffinity);
    // Stops the timer (see the class comment for a call from the handler).
    ~TimerService() override;

    TimerService(const TimerService&) = delete;
    TimerService& operator=(const TimerService&) = delete;

    // These need a timer thread; without one they throw the operation's text
    // with the error text of ESRCH.
    void ChangeName(const Kiv::BasicString<char>& name) override;
    void ChangePriority(std::uint32_t priority) override;
    // A mask of 0 is an empty CPU set, which the system refuses.
    void ChangeCpuAffinity(std::uint32_t cpuAffinity) override;
    std::uint32_t GetMaxNameLength() override;

    void Start() override;
    // Returns once the timer thread has ended (from inside the handler: at
    // once). Waits at most for the handler call in progress.
    void Stop() override;

    // Asks the kernel to keep the processors out of idle states with an exit
    // latency above 0 us for as long as the process runs (the device is held
    // open). A later call replaces the earlier request.
    static void SetLatencyTarget(const Kiv::BasicString<char>& devicePath = DefaultLatencyDevicePath);

    // The deadline one interval after the given one.
    static timespec AdvanceDeadline(const timespec& deadline, std::uint32_t intervalUs);

private:
    static void* RunInternal(void* self);
    bool WaitForGate();
    void OpenGate();
    void WaitForDeadline(const timespec& deadline);
    void RequestEnd() noexcept;
    bool IsTimerThread() const;
    void JoinThread();

    std::uint32_t maxNameLength = MaxNameLength;
    std::atomic<bool> isRunning{false};
    pthread_t thread{};
    MutexService mutex;
    ConditionVariableService wakeup;
    // Guarded by mutex: set by Start once the thread may call the handler.
    bool gateOpen = false;
    // A created timer thread that was neither joined nor detached (owner side).
    std::atomic<bool> threadHeld{false};
};

} // namespace Kiv::System::Ve::Internal::Linux
