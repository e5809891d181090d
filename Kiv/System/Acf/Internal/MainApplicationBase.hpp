#pragma once

#include "Kiv/System/Acf/Internal/ApplicationBase.hpp"
#include "Kiv/System/Acf/Internal/TerminationSignalWatcher.hpp"

#include <atomic>
#include <functional>

namespace Kiv::System::Acf::Internal
{

// The application base of the runtime host: decides from its constructor and
// the options "main" and "child" whether the process is the main process or
// a child, reacts to SIGTERM and to std::terminate, ties a child's life to
// its parent and sets up what the process kind needs.
//
// SIGTERM is handed to the thread of a TerminationSignalWatcher, which asks
// for the shut-down of the whole system (see SetSystemShutdownRequester).
class MainApplicationBase : public ApplicationBase
{
public:
    static constexpr const char* startAsMainOptionName = "main";
    static constexpr const char* startAsMainOptionDescription = "startup as main process";
    static constexpr const char* startAsChildOptionName = "child";
    static constexpr const char* startAsChildOptionDescription = "startup as child process";

    // How a termination request reaches the system manager (its internal
    // Shutdown service, locally in the main process and remotely from a
    // child). Without one, a termination request shuts down this process.
    using SystemShutdownRequester = std::function<void()>;
    static void SetSystemShutdownRequester(SystemShutdownRequester requester);

    MainApplicationBase(const String& name, bool isMainProcess, bool isChildProcess, bool loadSettings);
    ~MainApplicationBase() override;

    ProcessKind GetProcessKind() const noexcept { return this->processKind; }

    void SetupTerminateHandler();
    void SetupExceptionHandler() const;
    void ProcessCommandLineInternal();

    // The reaction to SIGTERM, on the watcher's thread; never raises.
    static void TerminateHandler(int signal);
    // The process's terminate handler: reports the pending exception, gives
    // the log a second and aborts.
    [[noreturn]] static void ExceptionHandler();

protected:
    void SetupInternal() override;
    void DisposeInternal() override;
    void BuildCommandLineInternal() override;

private:
    ProcessKind processKind = ProcessKind::None;
    TerminationSignalWatcher terminationWatcher;
    // The application that SIGTERM shuts down when no requester is set.
    static std::atomic<MainApplicationBase*> current;
};

} // namespace Kiv::System::Acf::Internal
