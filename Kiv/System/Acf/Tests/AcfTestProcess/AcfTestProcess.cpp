// A test-only program: a process of the system with its own RSC manager,
// notification manager (with the broker when --main) and process manager, whose process-manager service tests drive from another
// process. Its arguments are those of RscTestProcess (--name, --main, --port,
// --settings; --publish and --check-local are not used).
//
// Prints "ready" on a line of its own once the process manager has published
// its service. It ends in order (process manager disposed, RSC manager
// disposed, then the environment) with exit code 0 either when a caller asks
// through ShutdownProcess (it then prints "shutdown" first) or on SIGTERM or
// SIGINT; bad arguments end it with 2, a failed set-up with 1.
#include "Kiv/AppDomain.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Acf/IApplication.hpp"
#include "Kiv/System/Acf/Internal/ApplicationShutdownState.hpp"
#include "Kiv/System/Acf/Internal/Pm/ProcessManager.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/Environment.hpp"
#include "Kiv/System/Commons/Tests/TestProgramMain.hpp"
#include "Kiv/System/Nm/Internal/NotificationManagerSetup.hpp"
#include "Kiv/System/Nm/Tests/NotificationManagerScope.hpp"
#include "Kiv/System/Acf/Tests/TracingLibraryPin.hpp"
#include "Kiv/System/Rsc/Tests/RscManagerScope.hpp"
#include "Kiv/System/Rsc/Tests/RscTestProcess/RscTestProcessOptions.hpp"

#include <log4cplus/logger.h>
#include <log4cplus/nullappender.h>
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <string>
#include <thread>

namespace
{

using Kiv::System::Acf::IApplication;
using Kiv::System::Acf::Internal::ApplicationShutdownState;
using Kiv::System::Acf::Internal::Pm::ProcessManager;
using Kiv::System::Commons::Environment;
using Kiv::System::Commons::Diagnostics::Logging::LogLevel;
using Kiv::System::Commons::Diagnostics::Logging::LogManager;
using Kiv::System::Commons::Tests::TestProgramFailed;
using Kiv::System::Commons::Tests::TestProgramStopped;
using Kiv::System::Commons::Tests::WaitForStopSignal;
using Kiv::System::Nm::Internal::NotificationManagerSetup;
using Kiv::System::Nm::Tests::NotificationManagerScope;
using Kiv::System::Rsc::Tests::RscManagerScope;
using Kiv::System::Rsc::Tests::RscTestProcess::RscTestProcessOptions;

class TestProcessApplication : public IApplication, public ApplicationShutdownState
{
public:
    explicit TestProcessApplication(const std::string& name) : name(name) {}
    Kiv::String GetName() const override { return Kiv::String(name); }

private:
    std::string name;
};

// AppDomain, core library and logging (to no appender), in
// reverse order on every way out.
class EnvironmentScope
{
public:
    EnvironmentScope()
    {
        Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
        Environment::Setup();
        LogManager::Create(LogLevel::Warning, nullptr, false, nullptr);
        log4cplus::Logger::getRoot().addAppender(log4cplus::SharedAppenderPtr(new log4cplus::NullAppender()));
    }
    ~EnvironmentScope()
    {
        LogManager::Dispose();
        Environment::Dispose();
        Kiv::Singleton<Kiv::AppDomain>::DisposeInstance();
    }
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;
};

class ProcessManagerScope
{
public:
    explicit ProcessManagerScope(TestProcessApplication& application)
    {
        ProcessManager::CreateInstance(application, application).Setup();
    }
    ~ProcessManagerScope()
    {
        ProcessManager::GetInstance().Dispose();
        ProcessManager::DisposeInstance();
    }
    ProcessManagerScope(const ProcessManagerScope&) = delete;
    ProcessManagerScope& operator=(const ProcessManagerScope&) = delete;
};

bool WriteLine(const std::string& line)
{
    return std::fputs((line + "\n").c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
}

int Serve(const RscTestProcessOptions& options, const sigset_t& stopSignals)
{
    EnvironmentScope environment;
    TestProcessApplication application(options.name);
    RscManagerScope rscManager(options);
    NotificationManagerScope notificationManager(options.mainProcess, Kiv::String(), "AcfTestProcess");
    if (options.mainProcess)
    {
        NotificationManagerSetup::StartDispatching();
    }
    ProcessManagerScope processManager(application);

    // A stop signal ends the wait like a shutdown request.
    std::thread signalWaiter([&] {
        WaitForStopSignal("AcfTestProcess", stopSignals);
        application.RequestShutdown(false);
    });
    if (!WriteLine("ready"))
    {
        std::fprintf(stderr, "AcfTestProcess: could not write to standard output\n");
        ::pthread_kill(signalWaiter.native_handle(), SIGTERM);
        signalWaiter.join();
        return TestProgramFailed;
    }
    application.WaitForShutdown();
    // Whether the request came from a caller or from the signal waiter, the
    // waiter is ended by a signal of its own (a second one is harmless).
    ::pthread_kill(signalWaiter.native_handle(), SIGTERM);
    signalWaiter.join();
    WriteLine("shutdown");
    return TestProgramStopped;
}

} // namespace

int main(int argc, char** argv)
{
    Kiv::System::Acf::Tests::PinTracingLibrary();
    return Kiv::System::Commons::Tests::RunTestProgram<RscTestProcessOptions>("AcfTestProcess", argc, argv, Serve);
}
