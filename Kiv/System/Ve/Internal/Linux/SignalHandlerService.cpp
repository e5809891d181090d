#include "Kiv/System/Ve/Internal/Linux/SignalHandlerService.hpp"

#include <execinfo.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/Internal/Linux/ErrorText.hpp"
#include "Kiv/System/Ve/Internal/Linux/StackFrameText.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

std::atomic<ISignalHandlerService::ThrowExceptionCallback> SignalHandlerService::pThrowExceptionCallback{nullptr};
std::atomic<ISignalHandlerService::TerminateCallback> SignalHandlerService::pTerminateCallback{nullptr};

namespace
{

constexpr const char* ObjectName = "SignalHandlerService";
constexpr int FaultSignals[] = {SIGSEGV, SIGILL, SIGFPE};

// What the handler records about the first fault. Only the handler writes it,
// once, before it wakes the reporter.
struct FaultRecord
{
    std::atomic<bool> claimed{false};
    int signalNumber = 0;
    int frameCount = 0;
    void* frames[SignalHandlerService::MaxStackFrames] = {};
};

// Set up once per process by the first Setup, never torn down: a fault may
// come at any time until the process ends.
struct Reporter
{
    sem_t requested;
    std::atomic<bool> running{false};
    timer_t deadlineTimer{};
    std::atomic<bool> hasDeadlineTimer{false};
};

FaultRecord fault;
Reporter reporter;
std::once_flag processPrepared;

// write(2) until everything is out; nothing else may be used in the handler.
void WriteText(int descriptor, const char* text)
{
    std::size_t length = std::strlen(text);
    while (length > 0)
    {
        const ssize_t written = write(descriptor, text, length);
        if (written < 0 && errno == EINTR)
        {
            continue;
        }
        if (written <= 0)
        {
            return;
        }
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

timespec DeadlineAfter(std::uint32_t milliseconds)
{
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    return deadline;
}

[[noreturn]] void AbortAt(const timespec& deadline)
{
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR)
    {
    }
    std::abort();
}

// The deadline as a kernel timer that raises SIGABRT: it ends the process even
// when the faulting thread itself hangs while writing its report.
void ArmDeadlineTimer()
{
    if (!reporter.hasDeadlineTimer.load())
    {
        return;
    }
    itimerspec expiry{};
    expiry.it_value.tv_sec = SignalHandlerService::TerminationDeadlineMs / 1000;
    expiry.it_value.tv_nsec = static_cast<long>(SignalHandlerService::TerminationDeadlineMs % 1000) * 1000000L;
    timer_settime(reporter.deadlineTimer, 0, &expiry, nullptr);
}

void WriteReport(int descriptor, int signalNumber, void* const* frames, int frameCount)
{
    WriteText(descriptor, "Signal ");
    WriteText(descriptor, SignalHandlerService::GetSignalName(signalNumber));
    WriteText(descriptor, " occured.\r\nStacktrace:\r\n");
    // The first frame is the handler's own.
    for (int i = 1; i < frameCount; ++i)
    {
        WriteText(descriptor, "   at: ");
        backtrace_symbols_fd(&frames[i], 1, descriptor);
    }
}

// A thread's alternate signal stack, freed when the thread ends. What the
// thread had before (a smaller stack of a sanitizer runtime, or none) is put
// back first.
class AlternateStack
{
public:
    AlternateStack() = default;
    AlternateStack(const AlternateStack&) = delete;
    AlternateStack& operator=(const AlternateStack&) = delete;

    ~AlternateStack()
    {
        if (this->memory == nullptr)
        {
            return;
        }
        stack_t restore = this->previous;
        if ((restore.ss_flags & SS_DISABLE) != 0)
        {
            restore = stack_t{};
            restore.ss_flags = SS_DISABLE;
        }
        sigaltstack(&restore, nullptr);
        munmap(this->memory, this->mappedSize);
    }

    void Install()
    {
        if (this->memory != nullptr)
        {
            return;
        }
        stack_t current{};
        if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0 &&
            current.ss_size >= SignalHandlerService::AlternateStackSize)
        {
            return;
        }
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        const std::size_t usable = (SignalHandlerService::AlternateStackSize + page - 1) / page * page;
        const std::size_t size = usable + page;
        void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (mapped == MAP_FAILED)
        {
            const int error = errno;
            throw Exceptions::VeException("{0}: Could not allocate the alternate signal stack: {1}",
                                          "InstallAlternateSignalStack", ErrorText(error));
        }
        // A guard page below: a handler that overruns the stack faults
        // instead of overwriting other memory.
        mprotect(mapped, page, PROT_NONE);
        stack_t stack{};
        stack.ss_sp = static_cast<char*>(mapped) + page;
        stack.ss_size = usable;
        stack.ss_flags = 0;
        if (sigaltstack(&stack, &this->previous) != 0)
        {
            const int error = errno;
            munmap(mapped, size);
            throw Exceptions::VeException("{0}: Could not install the alternate signal stack: {1}",
                                          "InstallAlternateSignalStack", ErrorText(error));
        }
        this->memory = mapped;
        this->mappedSize = size;
    }

private:
    void* memory = nullptr;
    std::size_t mappedSize = 0;
    stack_t previous{};
};

thread_local AlternateStack alternateStack;

} // namespace

SignalHandlerService::SignalHandlerService()
    : SignalHandlerServiceBase(ObjectName, ServiceType::SignalHandler, true)
{
}

SignalHandlerService::~SignalHandlerService() = default;

std::int32_t SignalHandlerService::Setup(ThrowExceptionCallback throwCallback, TerminateCallback terminateCallback)
{
    std::call_once(processPrepared, &SignalHandlerService::PrepareProcess);
    InstallAlternateSignalStack();

    pThrowExceptionCallback.store(throwCallback);
    pTerminateCallback.store(terminateCallback);

    struct sigaction action{};
    action.sa_sigaction = &SignalHandlerService::StackTraceHandler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    std::int32_t result = 0;
    for (const int signalNumber : FaultSignals)
    {
        if (sigaction(signalNumber, &action, nullptr) != 0)
        {
            result = -1;
        }
    }
    return result;
}

void SignalHandlerService::InstallAlternateSignalStack()
{
    alternateStack.Install();
}

bool SignalHandlerService::TryInstallAlternateSignalStack() noexcept
{
    try
    {
        InstallAlternateSignalStack();
        return true;
    }
    catch (const Kiv::Exception&)
    {
        return false;
    }
}

void SignalHandlerService::StackTraceHandler(int signalNumber, siginfo_t* /*info*/, void* /*context*/)
{
    const timespec deadline = DeadlineAfter(TerminationDeadlineMs);
    bool expected = false;
    if (!fault.claimed.compare_exchange_strong(expected, true))
    {
        // A fault is being reported already (on another thread, or inside this
        // very report): its deadline ends the process.
        AbortAt(deadline);
    }
    ArmDeadlineTimer();

    fault.signalNumber = signalNumber;
    fault.frameCount = backtrace(fault.frames, MaxStackFrames);

    const bool handedOver = pTerminateCallback.load() != nullptr && reporter.running.load() &&
                            sem_post(&reporter.requested) == 0;
    WriteReport(STDERR_FILENO, signalNumber, fault.frames, fault.frameCount);
    if (!handedOver)
    {
        std::abort();
    }
    // Returning would repeat the fault: wait for the callback to end the
    // process, or for the deadline.
    AbortAt(deadline);
}

void SignalHandlerService::ThrowException()
{
    const ThrowExceptionCallback callback = pThrowExceptionCallback.load();
    if (callback != nullptr)
    {
        callback();
    }
}

const char* SignalHandlerService::GetSignalName(int signalNumber)
{
    switch (signalNumber)
    {
    case SIGFPE:
        return "SIGFPE";
    case SIGSEGV:
        return "SIGSEGV";
    case SIGILL:
        return "SIGILL";
    default:
        return "";
    }
}

Kiv::String SignalHandlerService::CreateReport(int signalNumber, void* const* frames, int frameCount)
{
    Kiv::String report = Kiv::String::Format("Signal {} occured.\r\nStacktrace:\r\n", GetSignalName(signalNumber));
    report += StackFrameText::Format(frames, frameCount);
    return report;
}

void SignalHandlerService::PrepareProcess()
{
    // The first backtrace loads the unwinder; the handler must not be the one
    // to do that.
    void* warmUp[2];
    backtrace(warmUp, 2);

    if (sem_init(&reporter.requested, 0, 0) != 0)
    {
        const int error = errno;
        throw Exceptions::VeException("{0}: Could not set up the fault reporter: {1}", "Setup", ErrorText(error));
    }

    sigevent expiry{};
    expiry.sigev_notify = SIGEV_SIGNAL;
    expiry.sigev_signo = SIGABRT;
    if (timer_create(CLOCK_MONOTONIC, &expiry, &reporter.deadlineTimer) == 0)
    {
        reporter.hasDeadlineTimer.store(true);
    }

    // The reporter takes no process-directed signals; faults in it still reach
    // the handlers.
    sigset_t blocked;
    sigfillset(&blocked);
    for (const int signalNumber : FaultSignals)
    {
        sigdelset(&blocked, signalNumber);
    }
    sigdelset(&blocked, SIGBUS);
    sigset_t previous;
    pthread_sigmask(SIG_SETMASK, &blocked, &previous);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread{};
    const int error = pthread_create(&thread, &attributes, &SignalHandlerService::RunReporter, nullptr);
    pthread_attr_destroy(&attributes);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (error != 0)
    {
        throw Exceptions::VeException("{0}: Could not start the fault reporter: {1}", "Setup", ErrorText(error));
    }
    pthread_setname_np(thread, "FaultReporter");
    reporter.running.store(true);
}

void* SignalHandlerService::RunReporter(void* /*argument*/)
{
    while (sem_wait(&reporter.requested) != 0)
    {
    }
    const TerminateCallback callback = pTerminateCallback.load();
    if (callback != nullptr)
    {
        try
        {
            callback(CreateReport(fault.signalNumber, fault.frames, fault.frameCount));
        }
        catch (...)
        {
            // The process ends all the same.
        }
    }
    std::abort();
}

} // namespace Kiv::System::Ve::Internal::Linux
