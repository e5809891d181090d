#include "Kiv/System/Ve/Internal/Linux/ThreadService.hpp"
#include "Kiv/System/Ve/Internal/Linux/ErrorText.hpp"
#include "Kiv/System/Ve/Internal/Linux/SignalHandlerService.hpp"
#include "Kiv/System/Ve/Internal/Linux/ThreadAttributes.hpp"

#include <sched.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/Internal/Linux/SemaphoreService.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

namespace
{

// A mask of 0 given to a live thread stands for CPUs 0 to 9.
constexpr std::uint32_t DefaultCpuAffinity = 0x3FF;

// Set by a destructor that runs on the service's own thread (inside the
// routine), so that the thread no longer touches the object once the routine
// returns. The destructor and the routine's caller share the thread, so a
// thread-local flag reaches from one to the other.
thread_local bool serviceDestroyedByOwnThread = false;

// A cancelled thread's frames are unwound without their epilogues, so under
// the address sanitizer their red zones would stay marked and the thread's
// own exit code would run into them. The thread is ending: clear them all.
void ForgetUnwoundFrames()
{
#if defined(__SANITIZE_ADDRESS__)
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0)
    {
        void* stack = nullptr;
        size_t stackSize = 0;
        if (pthread_attr_getstack(&attributes, &stack, &stackSize) == 0)
        {
            __asan_unpoison_memory_region(stack, stackSize);
        }
        pthread_attr_destroy(&attributes);
    }
#endif
}

} // namespace

ThreadService::ThreadService(StartRoutine newStartRoutine, void* newArgument, const Kiv::BasicString<char>& newName,
                             std::uint32_t newPriority, std::uint32_t newCpuAffinity, std::uint32_t newStackSize)
    : ThreadServiceBase("ThreadService", ServiceType::Thread)
{
    startRoutine = newStartRoutine;
    argument = newArgument;
    SetName(newName);
    SetPriority(newPriority);
    SetCpuAffinity(newCpuAffinity);
    SetStackSize(newStackSize);
}

ThreadService::~ThreadService()
{
    if (threadHeld)
    {
        if (pthread_equal(pthread_self(), thread))
        {
            // Joining itself would fail; the routine's thread ends on its own
            // once it returns, without touching this object again.
            serviceDestroyedByOwnThread = true;
            pthread_detach(thread);
        }
        else
        {
            pthread_join(thread, nullptr);
        }
        threadHeld = false;
    }
    startedSignal.reset();
}

void ThreadService::StartThread()
{
    JoinPreviousThread();
    if (startRoutine == nullptr)
    {
        ThrowStartFailure("Could not create thread", EINVAL, nullptr);
    }

    startedSignal.reset();
    startedSignal = std::make_unique<SemaphoreService>(0u);

    pthread_attr_t attributes;
    int result = pthread_attr_init(&attributes);
    if (result != 0)
    {
        ThrowStartFailure("Could not initialize thread attribute", result, nullptr);
    }
    sched_param parameters{};
    result = pthread_attr_getschedparam(&attributes, &parameters);
    if (result != 0)
    {
        ThrowStartFailure("Could not get scheduling parameters", result, &attributes);
    }
    parameters.sched_priority = static_cast<int>(priority);
    result = pthread_attr_setschedpolicy(&attributes, ThreadAttributes::SchedulingPolicy(priority));
    if (result != 0)
    {
        ThrowStartFailure("Could not set scheduling policy", result, &attributes);
    }
    result = pthread_attr_setschedparam(&attributes, &parameters);
    if (result != 0)
    {
        ThrowStartFailure("Could not set scheduling parameters", result, &attributes);
    }
    // Explicit, so the thread gets its own policy rather than its creator's.
    result = pthread_attr_setinheritsched(&attributes, PTHREAD_EXPLICIT_SCHED);
    if (result != 0)
    {
        ThrowStartFailure("Could not set schedinheritance", result, &attributes);
    }
    if (stackSize != 0)
    {
        result = pthread_attr_setstacksize(&attributes, stackSize);
        if (result != 0)
        {
            ThrowStartFailure("Could not set stacksize", result, &attributes);
        }
    }
    if (cpuAffinity != 0)
    {
        const cpu_set_t cpus = ThreadAttributes::MakeCpuSet(cpuAffinity);
        result = pthread_attr_setaffinity_np(&attributes, sizeof cpus, &cpus);
        if (result != 0)
        {
            ThrowStartFailure("Could not set cpu affinity", result, &attributes);
        }
    }

    startError.clear();
    isFinished = false;
    result = pthread_create(&thread, &attributes, &ThreadService::RunInternal, this);
    if (result != 0)
    {
        ThrowStartFailure("Could not create thread", result, &attributes);
    }
    threadHeld = true;

    try
    {
        startedSignal->Wait(0);
    }
    catch (...)
    {
        // The thread exists and will still post: the semaphore stays for it,
        // and the destructor or the next start joins the thread.
        pthread_attr_destroy(&attributes);
        throw;
    }
    result = pthread_attr_destroy(&attributes);

    // isStarted stays set from an earlier run, so this run's outcome is told
    // by startError, which the new thread wrote before posting.
    if (!startError.empty())
    {
        // The thread ended without calling the routine.
        pthread_join(thread, nullptr);
        threadHeld = false;
        isRunning = false;
        isFinished = true;
        startedSignal.reset();
        throw Exceptions::VeException("{0}: {1}, linux error code: {2}", "StartThread", startError,
                                      ErrorText(result));
    }
    if (result != 0)
    {
        ThrowStartFailure("Could not destroy thread attribute", result, nullptr);
    }
}

void ThreadService::ThrowStartFailure(const char* stepText, int error, pthread_attr_t* attributes)
{
    if (attributes != nullptr)
    {
        pthread_attr_destroy(attributes);
    }
    startedSignal.reset();
    throw Exceptions::VeException("{0}: {1}, linux error code: {2}", "StartThread", stepText, ErrorText(error));
}

void ThreadService::JoinPreviousThread()
{
    // A routine that returned (or a cancelled thread) still holds its stack
    // until it is joined.
    if (threadHeld)
    {
        Join();
    }
}

void* ThreadService::RunInternal(void* self)
{
    // A stack overflow on this thread is reported only from a stack of its own.
    SignalHandlerService::TryInstallAlternateSignalStack();
    auto* service = static_cast<ThreadService*>(self);
    serviceDestroyedByOwnThread = false;
    service->isRunning = true;
    service->isFinished = false;

    if (!service->name.empty())
    {
        const int result = pthread_setname_np(pthread_self(), service->name.c_str());
        if (result != 0)
        {
            service->startError = Kiv::BasicString<char>::Format(
                "{0}: Could not set threadname, linux error code: {1}", "RunInternal", ErrorText(result));
            service->startedSignal->Post();
            return nullptr;
        }
    }

    const StartRoutine routine = service->startRoutine;
    void* const routineArgument = service->argument;
    service->isStarted = true;
    service->startedSignal->Post();

    // Runs only when the routine is left by unwinding (a cancellation).
    struct UnwindGuard
    {
        bool returned = false;
        ~UnwindGuard()
        {
            if (!returned)
            {
                ForgetUnwoundFrames();
            }
        }
    } unwindGuard;
    void* const exitValue = routine(routineArgument);
    unwindGuard.returned = true;
    if (!serviceDestroyedByOwnThread)
    {
        service->isRunning = false;
        service->isFinished = true;
    }
    return exitValue;
}

void ThreadService::ChangeName(const Kiv::BasicString<char>& newName)
{
    const int result = threadHeld ? pthread_setname_np(thread, newName.c_str()) : ESRCH;
    if (result != 0)
    {
        throw Exceptions::VeException("{0}: Could not change threadname, linux error code: {1}", "ChangeName",
                                      ErrorText(result));
    }
}

void ThreadService::ChangePriority(std::uint32_t newPriority)
{
    const int result = threadHeld ? ThreadAttributes::ChangePriority(thread, newPriority) : ESRCH;
    if (result != 0)
    {
        throw Exceptions::VeException("{0}: Could not change priority, linux error code: {1}", "ChangePriority",
                                      ErrorText(result));
    }
}

void ThreadService::ChangeCpuAffinity(std::uint32_t newCpuAffinity)
{
    const std::uint32_t mask = newCpuAffinity != 0 ? newCpuAffinity : DefaultCpuAffinity;
    const int result = threadHeld ? ThreadAttributes::ChangeCpuAffinity(thread, mask) : ESRCH;
    if (result != 0)
    {
        throw Exceptions::VeException("{0}: Could not change cpu affinity, linux error code: {1}",
                                      "ChangeCpuAffinity", ErrorText(result));
    }
}

void ThreadService::Join()
{
    const int result = threadHeld ? pthread_join(thread, nullptr) : ESRCH;
    if (result != 0)
    {
        throw Exceptions::VeException("{0}: Joining Thread did not succeed, linux error code: {1}", "Join",
                                      ErrorText(result));
    }
    threadHeld = false;
    isFinished = true;
    isRunning = false;
}

void ThreadService::Cancel()
{
    const int result = threadHeld ? pthread_cancel(thread) : ESRCH;
    if (result != 0)
    {
        throw Exceptions::VeException("{0}: Canceling Thread did not succeed, linux error code: {1}", "Cancel",
                                      ErrorText(result));
    }
}

bool ThreadService::Joinable()
{
    return !isFinished && threadHeld;
}

bool ThreadService::HasThread() const
{
    return threadHeld;
}

void ThreadService::Sleep(std::uint32_t milliseconds)
{
    // An absolute deadline on the monotonic clock: an interruption resumes
    // with exactly the time that is left, and clock changes do not matter.
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += static_cast<time_t>(milliseconds / 1000u);
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000u) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_nsec -= 1000000000L;
        ++deadline.tv_sec;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR)
    {
    }
}

std::uint32_t ThreadService::GetCurrentThreadId()
{
    return static_cast<std::uint32_t>(pthread_self());
}

void ThreadService::SetAsynchronousCancelability(bool enable)
{
    const int result =
        pthread_setcanceltype(enable ? PTHREAD_CANCEL_ASYNCHRONOUS : PTHREAD_CANCEL_DEFERRED, nullptr);
    if (result != 0)
    {
        throw Exceptions::VeException("{0}: Could not change cancelability type, linux error code: {1}",
                                      "SetAsynchronousCancelability", ErrorText(result));
    }
}

} // namespace Kiv::System::Ve::Internal::Linux
