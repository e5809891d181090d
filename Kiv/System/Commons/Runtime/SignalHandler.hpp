#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

#include <cstdint>
#include <memory>

namespace Kiv::System::Ve
{
class ISignalHandlerService;
}

namespace Kiv::System::Commons::Runtime
{

// The framework's reaction to the fault signals SIGSEGV, SIGILL and SIGFPE:
// the operating-system layer catches them and hands the report of a fault to
// TerminateProcess, which logs it and ends the process with SIGABRT.
//
// The layer's handler only records the fault; the report is built and
// TerminateProcess runs on the layer's reporter thread, outside signal
// context, while the faulting thread waits. So logging (which allocates and
// takes the log's locks) is safe there; should the faulting thread hold one
// of those locks, the layer still ends the process within its deadline.
//
// The host makes one object per process after the log manager exists and
// calls Setup once; the handlers stay in force after the object is gone.
class SignalHandler : private Diagnostics::Logging::Loggable<SignalHandler>
{
public:
    // Binds the class logger (the log manager must exist). Raises the
    // AppDomain singleton errors without a service factory, and
    // InvalidOperationException when the factory gives no signal handler.
    SignalHandler();
    virtual ~SignalHandler();

    SignalHandler(const SignalHandler&) = delete;
    SignalHandler& operator=(const SignalHandler&) = delete;

    // Installs the handlers for the whole process with ThrowException and
    // TerminateProcess as the reactions; the layer's result (0 or -1).
    // Raises the layer's VeException when its reporter cannot be set up.
    std::int32_t Setup();

    // Raises InvalidOperationException with an empty message.
    [[noreturn]] static void ThrowException();

    // Logs the report at Fatal, gives the log a second, then aborts.
    [[noreturn]] static void TerminateProcess(const String& message);

    // How long TerminateProcess waits between logging and aborting; the
    // layer's own deadline (two seconds after the fault) is longer.
    static constexpr std::uint32_t LogGraceMs = 1000;

private:
    std::unique_ptr<Ve::ISignalHandlerService> service;
};

} // namespace Kiv::System::Commons::Runtime
