#pragma once

#include <signal.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/Internal/SignalHandlerServiceBase.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

// Catches SIGSEGV, SIGILL and SIGFPE for the whole process.
//
// The handler only records: it claims the fault, arms a deadline, captures the
// faulting thread's return addresses, wakes the reporter thread and writes a
// plain report to standard error with async-signal-safe calls only. The
// reporter thread (started by the first Setup) builds the full report with
// demangled names and calls the terminate callback outside signal context.
// The faulting thread never returns into the fault: the process ends with
// SIGABRT at the latest TerminationDeadlineMs after the fault, also when the
// callback or the report hangs on a lock the faulting thread holds (malloc,
// the log). Without a terminate callback it ends at once after the report.
//
// Handlers run on an alternate signal stack, so a stack overflow is reported
// too. The kernel keeps one such stack per thread: Setup installs one for the
// calling thread, and every other thread that should have its overflow
// reported calls InstallAlternateSignalStack once (a thread without one still
// gets its other faults reported).
//
// The handlers and callbacks are process-wide and outlive the object.
class SignalHandlerService : public SignalHandlerServiceBase
{
public:
    // From the fault to the end of the process, at the latest.
    static constexpr std::uint32_t TerminationDeadlineMs = 2000;
    // The least size of a thread's alternate signal stack; a smaller stack
    // that the thread has already is replaced.
    static constexpr std::size_t AlternateStackSize = 64 * 1024;
    static constexpr int MaxStackFrames = 64;

    SignalHandlerService();
    ~SignalHandlerService() override;

    SignalHandlerService(const SignalHandlerService&) = delete;
    SignalHandlerService& operator=(const SignalHandlerService&) = delete;

    // Throws VeException when the reporter thread or the alternate stack
    // cannot be set up.
    std::int32_t Setup(ThrowExceptionCallback throwCallback, TerminateCallback terminateCallback) override;

    // Gives the calling thread an alternate signal stack for the rest of its
    // life (freed when it ends). Calling it again does nothing. Throws
    // VeException when the stack cannot be set up.
    static void InstallAlternateSignalStack();
    // The same for the layer's own threads at their start: a thread without
    // its own stack still gets every fault but a stack overflow reported, so a
    // failure there is no reason to stop it. False when the stack is missing.
    static bool TryInstallAlternateSignalStack() noexcept;

    static void StackTraceHandler(int signalNumber, siginfo_t* info, void* context);
    // Calls the throw callback when one is set.
    static void ThrowException();

    // "SIGFPE", "SIGSEGV", "SIGILL"; the empty text for other signals.
    static const char* GetSignalName(int signalNumber);
    // "Signal <name> occured.", "Stacktrace:" and one "   at: <function>" line
    // per frame after the first, each line ended by carriage return and line
    // feed; frames end at the first address the dynamic linker cannot place.
    static Kiv::String CreateReport(int signalNumber, void* const* frames, int frameCount);

private:
    static void PrepareProcess();
    static void* RunReporter(void* argument);

    static std::atomic<ThrowExceptionCallback> pThrowExceptionCallback;
    static std::atomic<TerminateCallback> pTerminateCallback;
};

} // namespace Kiv::System::Ve::Internal::Linux
