#include "Kiv/System/Acf/Internal/MainApplicationBase.hpp"

#include "Kiv/System/Acf/Services/Internal/ISystemManagerService.hpp"
#include "Kiv/System/Acf/Services/Internal/SystemManagerServiceProxyFactory.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Rsc/ServiceManager.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <boost/program_options/value_semantic.hpp>

#include <sys/prctl.h>

#include <csignal>
#include <exception>
#include <iostream>
#include <mutex>
#include <thread>

namespace Kiv::System::Acf::Internal
{

namespace po = boost::program_options;

using Commons::InvalidOperationException;
using Commons::Diagnostics::Logging::LogFormat;
using Commons::Diagnostics::Logging::LogManager;

namespace
{

std::mutex requesterMutex;
MainApplicationBase::SystemShutdownRequester systemShutdownRequester; // guarded by requesterMutex

} // namespace

std::atomic<MainApplicationBase*> MainApplicationBase::current{nullptr};

void MainApplicationBase::SetSystemShutdownRequester(SystemShutdownRequester requester)
{
    std::lock_guard<std::mutex> guard(requesterMutex);
    systemShutdownRequester = std::move(requester);
}

MainApplicationBase::MainApplicationBase(
    const String& name, bool isMainProcess, bool isChildProcess, bool loadSettings)
    : ApplicationBase(name, loadSettings)
    , processKind(isMainProcess ? ProcessKind::Main : ProcessKind::Child)
{
    if (isMainProcess && isChildProcess)
    {
        throw InvalidOperationException(" 'isMainProcess' and 'isChildProcess' are true!");
    }
}

MainApplicationBase::~MainApplicationBase()
{
    this->terminationWatcher.Stop();
    MainApplicationBase* self = this;
    current.compare_exchange_strong(self, nullptr);
}

void MainApplicationBase::BuildCommandLineInternal()
{
    this->GetOptionsDescription().add_options()
        (startAsMainOptionName, po::value<bool>(), startAsMainOptionDescription)
        (startAsChildOptionName, po::value<bool>(), startAsChildOptionDescription);
}

void MainApplicationBase::ProcessCommandLineInternal()
{
    const po::variables_map& options = this->GetParsedOptions();
    // The value decides: "--child=false" asks for the main process, just as
    // "--main=false" asks for a child. Both options together are refused
    // whatever their values.
    if (options.count(startAsMainOptionName) != 0)
    {
        const bool main = options[startAsMainOptionName].as<bool>();
        if (options.count(startAsChildOptionName) != 0)
        {
            (void)options[startAsChildOptionName].as<bool>();
            throw InvalidOperationException("Only one program option of the options '{0},{1}' is allowed.",
                startAsMainOptionName, startAsChildOptionName);
        }
        this->processKind = main ? ProcessKind::Main : ProcessKind::Child;
    }
    else if (options.count(startAsChildOptionName) != 0)
    {
        const bool child = options[startAsChildOptionName].as<bool>();
        this->processKind = child ? ProcessKind::Child : ProcessKind::Main;
    }
}

void MainApplicationBase::SetupInternal()
{
    this->SetupTerminateHandler();
    this->SetupExceptionHandler();
    this->ProcessCommandLineInternal();
    // SIGTERM in any process of the system shuts the whole system down
    // through the system manager (a child must not end alone: the main
    // process would take that for a crash). A process that the system
    // manager does not drive, or one that cannot reach it (before it runs,
    // after the main process is gone), ends alone.
    SetSystemShutdownRequester([this] {
        std::shared_ptr<Services::Internal::ISystemManagerService> systemManager;
        try
        {
            if (Rsc::ServiceManager::TryGetService<Services::Internal::ISystemManagerService,
                    Services::Internal::SystemManagerServiceProxyFactory>("Kiv", systemManager))
            {
                bool driven = this->GetProcessKind() == ProcessKind::Main;
                if (!driven)
                {
                    for (const auto& name : systemManager->GetApplicationNames())
                    {
                        driven = driven || name.ToString() == this->GetName();
                    }
                }
                if (driven)
                {
                    systemManager->Shutdown();
                    return;
                }
            }
        }
        catch (const Kiv::Exception& e)
        {
            LogFormat(ClassLogger::log, LogLevel::Warning, "The system manager could not be asked to shut down: {0}",
                e.ToString());
        }
        this->RequestShutdown(false);
    });
    if (this->processKind == ProcessKind::Main)
    {
        this->SetupBasicComponents(ApplicationSetupKind::Remoting | ApplicationSetupKind::NotificationManager
                | ApplicationSetupKind::ProcessManager | ApplicationSetupKind::SystemManager
                | ApplicationSetupKind::SystemConfigurationManager,
            ProcessKind::Main);
        return;
    }
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
    {
        throw InvalidOperationException("prctl(PR_SET_PDEATHSIG, SIGKILL) failed for child process");
    }
    this->SetupBasicComponents(ApplicationSetupKind::Remoting | ApplicationSetupKind::NotificationManager
            | ApplicationSetupKind::ProcessManager,
        this->processKind);
}

void MainApplicationBase::DisposeInternal()
{
    // No termination request may reach the application while it goes down.
    this->terminationWatcher.Stop();
    SetSystemShutdownRequester(nullptr);
    ApplicationBase::DisposeInternal();
    if (this->processKind != ProcessKind::Main && ::prctl(PR_SET_PDEATHSIG, 0) != 0)
    {
        throw InvalidOperationException("prctl(PR_SET_PDEATHSIG, 0) failed");
    }
}

void MainApplicationBase::SetupTerminateHandler()
{
    current.store(this);
    this->terminationWatcher.Start([] { TerminateHandler(SIGTERM); });
}

void MainApplicationBase::SetupExceptionHandler() const
{
    std::set_terminate(&ExceptionHandler);
}

void MainApplicationBase::TerminateHandler(int)
{
    SystemShutdownRequester requester;
    {
        std::lock_guard<std::mutex> guard(requesterMutex);
        requester = systemShutdownRequester;
    }
    try
    {
        if (requester)
        {
            requester();
            return;
        }
        if (MainApplicationBase* application = current.load())
        {
            application->RequestShutdown(false);
        }
    }
    catch (const Kiv::Exception& e)
    {
        if (LogManager::IsCreated())
        {
            LogFormat(ClassLogger::log, LogLevel::Error, "Shutdown on SIGTERM failed: {0}", e.ToString());
        }
    }
    catch (const std::exception& e)
    {
        if (LogManager::IsCreated())
        {
            LogFormat(ClassLogger::log, LogLevel::Error, "Shutdown on SIGTERM failed: {0}", e.what());
        }
    }
}

void MainApplicationBase::ExceptionHandler()
{
    String text("Terminate application after ");
    try
    {
        const std::exception_ptr pending = std::current_exception();
        if (pending)
        {
            std::rethrow_exception(pending);
        }
        text += "no pending exception";
    }
    catch (const Kiv::Exception& e)
    {
        text += String::Format("unexpected exception:\r\n{}", e.ToString());
    }
    catch (const std::exception& e)
    {
        text += String::Format("unexpected exception:\r\n{}", e.what());
    }
    catch (...)
    {
        text += "unknown exception";
    }
    try
    {
        if (LogManager::IsCreated())
        {
            LogFormat(ClassLogger::log, LogLevel::Fatal, "{0}", text);
        }
        else
        {
            std::cout << text << std::endl;
        }
    }
    catch (...)
    {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    std::abort();
}

} // namespace Kiv::System::Acf::Internal
