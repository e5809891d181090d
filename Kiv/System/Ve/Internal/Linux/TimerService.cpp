#include "Kiv/System/Ve/Internal/Linux/TimerService.hpp"
#include "Kiv/System/Ve/Internal/Linux/ErrorText.hpp"
#include "Kiv/System/Ve/Internal/Linux/SignalHandlerService.hpp"
#include "Kiv/System/Ve/Internal/Linux/ThreadAttributes.hpp"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "Kiv/System/Ve/Exceptions/VeException.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

namespace
{

constexpr long NanosecondsPerSecond = 1000000000L;

// The latency request holds only while its file stays open.
struct LatencyRequest
{
    std::mutex lock;
    int descriptor = -1;
};

// Set by a destructor that runs inside the handler, on the timer thread, so
// that the thread no longer touches the object once the handler returns.
thread_local bool timerDestroyedByOwnThread = false;

LatencyRequest& GetLatencyRequest()
{
    static LatencyRequest request;
    return request;
}

} // namespace

TimerService::TimerService(std::uint32_t intervalUs, const Kiv::BasicString<char>& newName, std::uint32_t newPriority,
                           std::uint32_t newCpuAffinity)
    : TimerServiceBase("TimerService", ServiceType::Timer),
      mutex(false, MutexService::Shared::ProcessPrivate, false)
{
    interval = intervalUs;
    SetName(newName);
    SetPriority(newPriority);
    SetCPUAffinity(newCpuAffinity);
}

TimerService::~TimerService()
{
    if (IsTimerThread())
    {
        // Called from the handler: the thread cannot join itself. It learns
        // through its own frame that the object is gone and ends on its own.
        isRunning = false;
        timerDestroyedByOwnThread = true;
        pthread_detach(thread);
        threadHeld = false;
        isStarted = false;
        return;
    }
    RequestEnd();
    JoinThread();
    isStarted = false;
}

void TimerService::Start()
{
    if (isStarted)
    {
        throw Exceptions::VeException("{0}: Timer was started yet!", "Start");
    }
    if (IsTimerThread())
    {
        throw Exceptions::VeException("{0}: A timer can not be restarted from its own handler.", "Start");
    }
    // A run that its handler stopped may still be ending.
    JoinThread();

    // Failures in the attribute set-up are not fatal: the thread is then made
    // with the defaults, or its creation reports what is wrong.
    pthread_attr_t attributes;
    const bool hasAttributes = pthread_attr_init(&attributes) == 0;
    if (hasAttributes)
    {
        sched_param parameters{};
        pthread_attr_getschedparam(&attributes, &parameters);
        parameters.sched_priority = static_cast<int>(priority);
        pthread_attr_setschedpolicy(&attributes, ThreadAttributes::SchedulingPolicy(priority));
        pthread_attr_setschedparam(&attributes, &parameters);
        pthread_attr_setinheritsched(&attributes, PTHREAD_EXPLICIT_SCHED);
    }

    mutex.Lock();
    gateOpen = false;
    mutex.Unlock();
    isRunning = true;
    const int result = pthread_create(&thread, hasAttributes ? &attributes : nullptr, &TimerService::RunInternal, this);
    if (hasAttributes)
    {
        pthread_attr_destroy(&attributes);
    }
    if (result != 0)
    {
        isRunning = false;
        throw Exceptions::VeException("{0}: Could not create posix-thread for timer, linux error code: {1}", "Start",
                                      ErrorText(result));
    }
    threadHeld = true;

    try
    {
        ChangeName(name);
        if (cpuAffinity != 0)
        {
            ChangeCpuAffinity(cpuAffinity);
        }
    }
    catch (...)
    {
        // The thread has not called the handler yet: let it end unused.
        RequestEnd();
        OpenGate();
        JoinThread();
        throw;
    }
    isStarted = true;
    OpenGate();
}

void TimerService::Stop()
{
    const bool onTimerThread = IsTimerThread();
    if (!isStarted && (onTimerThread || !threadHeld))
    {
        return;
    }
    RequestEnd();
    if (onTimerThread)
    {
        // The loop ends when the handler returns; the thread is joined by the
        // next Start, Stop or the destructor.
        isStarted = false;
        return;
    }
    JoinThread();
    isStarted = false;
}

void TimerService::ChangeName(const Kiv::BasicString<char>& newName)
{
    const int result = threadHeld ? pthread_setname_np(thread, newName.c_str()) : ESRCH;
    if (result != 0)
    {
        throw Exceptions::VeException("{0}: Could not set threadname of timer, linux error code: {1}", "ChangeName",
                                      ErrorText(result));
    }
}

void TimerService::ChangePriority(std::uint32_t newPriority)
{
    const int result = threadHeld ? ThreadAttributes::ChangePriority(thread, newPriority) : ESRCH;
    if (result != 0)
    {
        throw Exceptions::VeException("{0}: Could not change priority, linux error code: {1}", "ChangePriority",
                                      ErrorText(result));
    }
}

void TimerService::ChangeCpuAffinity(std::uint32_t newCpuAffinity)
{
    const int result = threadHeld ? ThreadAttributes::ChangeCpuAffinity(thread, newCpuAffinity) : ESRCH;
    if (result != 0)
    {
        throw Exceptions::VeException("{0}: Could not set cpu affinity, linux error code: {1}", "ChangeCpuAffinity",
                                      ErrorText(result));
    }
}

std::uint32_t TimerService::GetMaxNameLength()
{
    return maxNameLength;
}

void TimerService::SetLatencyTarget(const Kiv::BasicString<char>& devicePath)
{
    const int descriptor = open(devicePath.c_str(), O_RDWR | O_CLOEXEC);
    if (descriptor < 0)
    {
        throw Exceptions::VeException("{0}: Could not open /dev/cpu_dma_latency: {1}", "SetLatencyTarget",
                                      ErrorText(errno));
    }
    const std::int32_t target = 0;
    ssize_t written = 0;
    do
    {
        written = write(descriptor, &target, sizeof target);
    } while (written < 0 && errno == EINTR);
    if (written < 1)
    {
        const int error = written < 0 ? errno : EIO;
        close(descriptor);
        throw Exceptions::VeException("{0}: Could not write 0 cpu_dma latency: {1}", "SetLatencyTarget",
                                      ErrorText(error));
    }

    LatencyRequest& request = GetLatencyRequest();
    const std::lock_guard<std::mutex> guard(request.lock);
    if (request.descriptor >= 0)
    {
        close(request.descriptor);
    }
    request.descriptor = descriptor;
}

timespec TimerService::AdvanceDeadline(const timespec& deadline, std::uint32_t intervalUs)
{
    const std::uint64_t intervalNs = static_cast<std::uint64_t>(intervalUs) * 1000u;
    timespec next = deadline;
    next.tv_sec += static_cast<time_t>(intervalNs / NanosecondsPerSecond);
    next.tv_nsec += static_cast<long>(intervalNs % NanosecondsPerSecond);
    while (next.tv_nsec >= NanosecondsPerSecond)
    {
        next.tv_nsec -= NanosecondsPerSecond;
        ++next.tv_sec;
    }
    return next;
}

void* TimerService::RunInternal(void* self)
{
    // A stack overflow on this thread is reported only from a stack of its own.
    SignalHandlerService::TryInstallAlternateSignalStack();
    auto* timer = static_cast<TimerService*>(self);
    timerDestroyedByOwnThread = false;
    if (!timer->WaitForGate())
    {
        return nullptr;
    }

    // Fixed for this run: the handler cannot change while the timer is
    // started, the interval takes effect at the next start.
    const Handler runHandler = timer->handler;
    void* const runContext = timer->context;
    const std::uint32_t runIntervalUs = timer->interval;

    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    while (timer->isRunning)
    {
        if (runHandler != nullptr)
        {
            runHandler(runContext);
            if (timerDestroyedByOwnThread)
            {
                return nullptr;
            }
        }
        deadline = AdvanceDeadline(deadline, runIntervalUs);
        timer->WaitForDeadline(deadline);
    }
    return nullptr;
}

bool TimerService::WaitForGate()
{
    mutex.Lock();
    while (!gateOpen)
    {
        wakeup.Wait(mutex);
    }
    const bool run = isRunning;
    mutex.Unlock();
    return run;
}

void TimerService::OpenGate()
{
    mutex.Lock();
    gateOpen = true;
    wakeup.NotifyAll();
    mutex.Unlock();
}

void TimerService::WaitForDeadline(const timespec& deadline)
{
    // Only the deadline or a stop ends the wait: a spurious wake-up must not
    // lead to a call before its deadline.
    mutex.Lock();
    while (isRunning && wakeup.WaitUntilInternal(mutex, deadline))
    {
    }
    mutex.Unlock();
}

void TimerService::RequestEnd() noexcept
{
    try
    {
        mutex.Lock();
        isRunning = false;
        wakeup.NotifyAll();
        mutex.Unlock();
    }
    catch (...)
    {
        // Without the lock the thread still sees the flag at its next
        // deadline at the latest.
        isRunning = false;
    }
}

bool TimerService::IsTimerThread() const
{
    return threadHeld && pthread_equal(pthread_self(), thread) != 0;
}

void TimerService::JoinThread()
{
    if (threadHeld)
    {
        pthread_join(thread, nullptr);
        threadHeld = false;
    }
}

} // namespace Kiv::System::Ve::Internal::Linux
