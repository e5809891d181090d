#include "Kiv/System/Acf/Internal/ApplicationBase.hpp"

#include "Kiv/Enum.hpp"
#include "Kiv/KivVersion.hpp"
#include "Kiv/System/Acf/Internal/DefaultLibraryManager.hpp"
#include "Kiv/System/Acf/Internal/IEnvironmentVariablesProvider.hpp"
#include "Kiv/System/Acf/IComponent.hpp"
#include "Kiv/System/Acf/Internal/Pm/ProcessManager.hpp"
#include "Kiv/System/Acf/Internal/Security/AcfSecurityNotifications.hpp"
#include "Kiv/System/Acf/Internal/Sm/SystemManager.hpp"
#include "Kiv/System/Acf/Internal/Settings/AcfSettingsLoader.hpp"
#include "Kiv/System/Acf/Internal/Settings/EnvironmentVariables.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/Environment.hpp"
#include "Kiv/System/Commons/Io/Directory.hpp"
#include "Kiv/System/Commons/Io/File.hpp"
#include "Kiv/System/Commons/Io/NotExistException.hpp"
#include "Kiv/System/Commons/Io/Path.hpp"
#include "Kiv/System/Commons/Runtime/Process.hpp"
#include "Kiv/System/Commons/Runtime/SharedLibrary.hpp"
#include "Kiv/System/Commons/Runtime/SignalHandler.hpp"
#include "Kiv/System/Nm/Internal/NotificationManagerSetup.hpp"
#include "Kiv/System/Rsc/RscManager.hpp"

#include <log4cplus/logger.h>

#include <sched.h>

#include <cstdio>
#include <exception>
#include <iostream>

namespace Kiv::System::Acf::Internal
{

using Commons::Diagnostics::Logging::LogFormat;
using Commons::Diagnostics::Logging::LogLevel;
using Commons::Diagnostics::Logging::LogManager;
using Commons::Environment;
using Commons::Io::Directory;
using Commons::Io::File;
using Commons::Io::Path;
using Commons::Runtime::Process;

namespace
{

// "Default" and "All" share their values with Info and Trace, so the name
// table cannot read them; the command line accepts them all the same.
LogLevel ParseLogLevel(const String& text)
{
    if (text == "Default")
    {
        return LogLevel::Info;
    }
    if (text == "All")
    {
        return LogLevel::Trace;
    }
    return Kiv::Enum<LogLevel>::Parse(text);
}

} // namespace

ApplicationBase::ApplicationBase(const String& name, bool loadSettings)
    : loadSettings(loadSettings)
    , optionsDescription("Allowed options")
    , name(name)
{
    this->optionsDescription.add_options()("help", "produce help messsage");
}

ApplicationBase::~ApplicationBase() = default;

String ApplicationBase::GetName() const
{
    return this->name;
}

int ApplicationBase::Main(int argc, const char* const* argv, LogLevel logLevel)
{
    this->BuildCommandLine();
    this->ParseCommandLine(argc, argv);
    if (this->parsedOptions.count("help") != 0)
    {
        std::cout << this->optionsDescription << std::endl;
        return 0;
    }
    if (this->parsedOptions.count(kivVersionOptionName) != 0)
    {
        std::cout << "Version KIV-Platform: " << KivVersion::GetCurrent().ToString() << std::endl;
        return 0;
    }
    try
    {
        this->Setup(logLevel, nullptr);
        LogFormat(ClassLogger::log, LogLevel::Info, "Application '{0}' was setup successfully.", this->GetName());
        const int result = this->Run();
        LogFormat(ClassLogger::log, LogLevel::Info, "Application '{0}' terminates.", this->GetName());
        return result;
    }
    catch (const Kiv::Exception& e)
    {
        this->LogFatal(String::Format("Exception occurs: {0}", e.ToString()));
    }
    catch (const std::exception& e)
    {
        this->LogFatal(String::Format("Exception occurs: {0}", e.what()));
    }
    catch (...)
    {
        this->LogFatal("Unspecified exception occurs.");
    }
    return 1;
}

void ApplicationBase::Setup(LogLevel logLevel, const char* settingsPathArgument)
{
    this->SetupBase(logLevel, settingsPathArgument);
    this->SetupInternal();
}

void ApplicationBase::SetupBase(LogLevel logLevel, const char* settingsPathArgument)
{
    Environment::Setup();
    this->executablePath = Process::GetCurrentFileName();
    Environment::Data::GetInstance().AddDefaultVariable(
        Environment::KivBinaryDirVariableName, Path::GetDirectoryName(this->executablePath));
    this->BuildCommandLine();
    this->ProcessCommandline();
    if (this->loadSettings)
    {
        if (this->settingsPath.empty() && settingsPathArgument != nullptr)
        {
            this->settingsPath = settingsPathArgument;
        }
        this->LoadSettings();
    }
    this->ApplyCommandlineSettings();
    this->SetupCommons(logLevel);
    this->CreateShutdownEvent();
    if (this->debugBreak)
    {
        LogFormat(ClassLogger::log, LogLevel::Info, "Debug Break: press any key to continue");
        (void)std::getchar();
    }
    LogFormat(ClassLogger::log, LogLevel::Info, "KivVersion: {0}", KivVersion::GetCurrent().ToString());
    LogFormat(ClassLogger::log, LogLevel::Debug, "Starting application '{0}' in current directory:", this->GetName());
    LogFormat(ClassLogger::log, LogLevel::Debug, "{0}", Directory::GetCurrent());
    if (this->loadSettings && !this->settingsPath.empty())
    {
        LogFormat(ClassLogger::log, LogLevel::Debug, "Load Acf settings from: {0}", this->settingsPath);
    }
}

void ApplicationBase::LoadSettings()
{
    if (this->settingsPath.empty())
    {
        return;
    }
    Settings::AcfSettingsLoader::Load(this->settingsPath, this->acfSettings, false);
}

void ApplicationBase::SetupCommons(LogLevel logLevel)
{
    this->SetupLogging(logLevel);
    this->signalHandler.reset();
    this->signalHandler = std::make_unique<Commons::Runtime::SignalHandler>();
    this->signalHandler->Setup();
    // The command line names one processor (one-based); without it the
    // settings' affinity mask applies, bit n standing for processor n.
    Environment::SetupSettings(this->core);
    if (this->core < 1)
    {
        this->ApplyProcessorBinding();
    }
    const String securitySettingsPath = this->acfSettings.GetSecuritySettings().GetPath();
    Environment::SetupSecuritySettings(securitySettingsPath);
}

void ApplicationBase::ApplyProcessorBinding()
{
    const std::int32_t mask = this->acfSettings.GetProcessSettings().GetDefaultProcessAffinityMask();
    // All bits (-1) is every processor: nothing to bind. 0 names none.
    if (mask == -1 || mask == 0)
    {
        return;
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    const auto bits = static_cast<std::uint32_t>(mask);
    for (int processor = 0; processor < 32; ++processor)
    {
        if ((bits & (1u << processor)) != 0)
        {
            CPU_SET(processor, &set);
        }
    }
    if (::sched_setaffinity(0, sizeof set, &set) != 0)
    {
        LogFormat(ClassLogger::log, LogLevel::Warning, "Could not bind the process to the processors of affinity mask 0x{0:x}.",
            bits);
    }
}

void ApplicationBase::SetupLogging(LogLevel logLevel)
{
    LogLevel level = logLevel == LogLevel::None ? LogLevel::Info : logLevel;
    const auto& logSettings = this->acfSettings.GetLogSettings();
    if (logSettings.GetLogLevel() != LogLevel::None)
    {
        level = logSettings.GetLogLevel();
    }
    if (this->parsedOptions.count(logLevelOptionName) != 0)
    {
        level = ParseLogLevel(this->parsedOptions[logLevelOptionName].as<String>());
    }
    if (!logSettings.GetConfigFile().empty())
    {
        if (!File::Exists(logSettings.GetConfigFile()))
        {
            throw Commons::Io::NotExistException(Commons::Io::NotExistException::defaultMessage, logSettings.GetConfigFile());
        }
        LogManager::Create(logSettings.GetConfigFile().CStr());
    }
    else if (logSettings.HasLogDir())
    {
        const String logFile = Path::Combine(logSettings.GetLogDir(), this->GetName() + logFileExtension);
        LogManager::Create(level, nullptr, true, logFile.CStr());
    }
    else
    {
        LogManager::Create(level, nullptr, true, nullptr);
    }
    // The class logger may still be bound to an earlier log manager of the
    // process; it follows the root level of the new one.
    ClassLogger::log.Initialize(LogManager::GetInstance().GetLoggerInstance(ClassLogger::GetLoggerName().CStr()));
    ClassLogger::log.SetLogLevel(LogLevel::None);
}

void ApplicationBase::SetupBasicComponents(ApplicationSetupKind kind, ProcessKind processKind)
{
    const bool mainProcess = processKind == ProcessKind::Main;
    if (HasAll(kind, ApplicationSetupKind::Remoting))
    {
        this->SetupRemoting(mainProcess);
    }
    if (HasAll(kind, ApplicationSetupKind::NotificationManager))
    {
        this->SetupNotificationManager(mainProcess);
    }
    if (HasAll(kind, ApplicationSetupKind::ProcessManager))
    {
        this->SetupProcessManager();
    }
    if (HasAll(kind, ApplicationSetupKind::SystemConfigurationManager))
    {
        this->SetupScm();
    }
    if (HasAll(kind, ApplicationSetupKind::SystemManager))
    {
        this->SetupSystemManager(mainProcess);
        this->SetupSystem();
    }
}

void ApplicationBase::SetupRemoting()
{
    this->SetupRemoting(false);
}

void ApplicationBase::SetupRemoting(bool mainProcess)
{
    std::int32_t port = this->localTcpPort;
    if (port == 0 && mainProcess)
    {
        port = -1;
    }
    Rsc::RscManager::CreateInstance(this->GetName(), port, this->acfSettings.GetRscSettings().GetPath(), mainProcess);
}

void ApplicationBase::SetupNotificationManager() const
{
    this->SetupNotificationManager(false);
}

void ApplicationBase::SetupNotificationManager(bool mainProcess) const
{
    const String path = this->acfSettings.GetNmSettings().GetPath();
    if (mainProcess)
    {
        Nm::Internal::NotificationManagerSetup::SetupWithNotificationBroker(path);
        // The broker takes subscriptions from other processes only once it
        // dispatches.
        Nm::Internal::NotificationManagerSetup::StartDispatching();
    }
    else
    {
        Nm::Internal::NotificationManagerSetup::SetupWithoutNotificationBroker(path);
    }
}

void ApplicationBase::SetupProcessManager()
{
    // Through the manager's own CreateInstance: it also serves the instance
    // to the process-manager service, which refuses every call otherwise.
    Pm::ProcessManager::CreateInstance(*this, *this).Setup();
}

void ApplicationBase::SetupSystemManager(bool mainProcess)
{
    const bool single = this->singleProcessGiven ? this->singleProcess
                                                 : this->acfSettings.GetProcessSettings().IsSingleProcess();
    Sm::SystemManager& systemManager =
        Sm::SystemManager::CreateInstance(*this, this->acfSettings.GetProcessSettings(), single);
    if (mainProcess)
    {
        systemManager.PublishServices();
    }
}

void ApplicationBase::SetupSystem()
{
    Sm::SystemManager::GetInstance().SetupSystem();
}

void ApplicationBase::SetupScm()
{
    if (!this->defaultLibraryManager)
    {
        this->defaultLibraryManager = std::make_shared<DefaultLibraryManager>();
    }
    String systemDir;
    if (!Environment::GetVariableValue(systemDirVariableName, systemDir))
    {
        systemDir.clear();
    }
    this->defaultLibraryManager->AddDefaultComponents(
        Commons::Runtime::SharedLibrary::GetKivLibrariesDirectory(), systemDir);
    Pm::ProcessManager& processManager = Kiv::Singleton<Pm::ProcessManager>::GetInstance();
    this->defaultLibraryManager->BuildUpDefaultComponents(processManager);

    for (const auto& [componentName, component] : processManager.GetComponentProvider().GetComponents())
    {
        auto* provider = dynamic_cast<IEnvironmentVariablesProvider*>(component.get());
        if (provider == nullptr)
        {
            continue;
        }
        Settings::EnvironmentVariables variables;
        provider->GetEnvironmentVariables(variables);
        for (const auto& [variableName, variable] : variables.GetOverriddenVariables())
        {
            this->acfSettings.GetEnvironmentVariables().AddVariable(variable, false);
        }
        this->acfSettings.ResolveAndPublish(true);
        provider->OnEnvironmentVariablesPublished();
        return;
    }
    this->acfSettings.ResolveAndPublish(true);
}

void ApplicationBase::RestartSystem()
{
    if (Security::AcfSecurityNotifications::IsCreated())
    {
        Security::AcfSecurityNotifications::GetInstance().SendSystemRestartingNotification();
    }
    this->RequestShutdown(true);
}

void ApplicationBase::LogFatal(const String& message)
{
    if (LogManager::IsCreated())
    {
        if (!this->name.empty())
        {
            LogFormat(ClassLogger::log, LogLevel::Fatal, "Fatal error occurs in application '{0}':", this->name);
        }
        LogFormat(ClassLogger::log, LogLevel::Fatal, "{0}", message);
        return;
    }
    if (!this->name.empty())
    {
        std::cout << "Fatal error occurs in application '" << this->name << "':" << std::endl;
    }
    std::cout << message << std::endl;
}

const DefaultLibraryManager& ApplicationBase::GetDefaultLibraryManager() const
{
    static const DefaultLibraryManager empty;
    return this->defaultLibraryManager ? *this->defaultLibraryManager : empty;
}

} // namespace Kiv::System::Acf::Internal
