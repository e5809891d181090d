#include "Kiv/System/Acf/Internal/Sm/ProcessesController.hpp"

#include "Kiv/System/Acf/Internal/Settings/ProcessSettings.hpp"
#include "Kiv/System/Acf/Internal/Sm/Config/AcfConfiguration.hpp"
#include "Kiv/System/Acf/Services/Internal/IProcessManagerService.hpp"
#include "Kiv/System/Acf/Services/Internal/ProcessManagerServiceProxyFactory.hpp"
#include "Kiv/System/Commons/Chrono/TimeoutWatch.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Threading/WorkerThread.hpp"
#include "Kiv/System/Rsc/ServiceManager.hpp"
#include "Kiv/System/Rsc/Services/RscString.hpp"
#include "Kiv/System/Rsc/Services/RscVariant.hpp"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace Kiv::System::Acf::Internal::Sm
{

using Commons::InvalidConfigException;
using Commons::InvalidOperationException;
using Commons::Chrono::TimeoutWatch;
using Commons::Diagnostics::Logging::LogFormat;
using Commons::Diagnostics::Logging::LogLevel;
using Data::ProcessData;
using Rsc::Services::RscString;
using Rsc::Services::RscVariant;
using Services::Internal::IProcessManagerService;
using Services::Internal::ProcessManagerServiceProxyFactory;

namespace
{

constexpr std::uint32_t pollTimeMs = 500;

std::int64_t Nanoseconds(std::int64_t milliseconds)
{
    return milliseconds < 0 ? 0 : milliseconds * 1000000;
}

// The further arguments of a process entry: the configuration lists them
// separated by blanks, tabs or line feeds; each becomes one argument.
void AppendListedArguments(const String& text, ProcessesController::ArgumentList& arguments)
{
    String current;
    for (const char c : text)
    {
        if (c == ' ' || c == '\t' || c == '\n')
        {
            if (!current.empty())
            {
                arguments.push_back(current);
                current.clear();
            }
            continue;
        }
        current += c;
    }
    if (!current.empty())
    {
        arguments.push_back(current);
    }
}

} // namespace

ProcessesController::ProcessesController(
    Data::ProcessTable& processes, const Settings::ProcessSettings& processSettings, const String& mainProcessName)
    : processes(processes), processSettings(processSettings), mainProcessName(mainProcessName)
{
    const std::int64_t idle = processSettings.GetWatchdogIdleTime();
    this->watchdogThread = std::make_unique<Commons::Threading::WorkerThread>(
        Commons::Threading::WorkerThread::Work(this, &ProcessesController::ProcessesWatchdogRun),
        static_cast<std::uint32_t>(idle < 0 ? 0 : idle), "ProcessesWatchdog");
}

ProcessesController::~ProcessesController()
{
    if (this->watchdogStarted)
    {
        this->watchdogThread->Stop();
    }
}

void ProcessesController::SetupConfig(const Config::AcfConfiguration& configuration, bool singleProcess)
{
    for (const auto& [key, entry] : configuration.GetProcesses().GetItems())
    {
        auto record = std::make_shared<ProcessData>();
        record->name = entry.GetName();
        record->localTcpPort = entry.GetLocalTcpPort();
        record->processOwner = entry.GetProcessOwner();
        record->workingDirectory = entry.GetWorkingDirectory();
        record->settingsPath = entry.GetSettingsPath();
        record->core = entry.GetCore();
        record->debugBreak = entry.IsDebugBreak();
        record->binaryPath = entry.GetBinaryPath();
        record->external = entry.IsExternal();
        record->args = entry.GetArgs();
        if (record->name.empty() || singleProcess)
        {
            record->name = this->mainProcessName;
        }
        if (!this->IsMainRecord(*record))
        {
            record->process = std::make_unique<Commons::Runtime::Process>();
        }
        this->processes.emplace(record->name, record);
    }
}

ProcessesController::ArgumentList ProcessesController::BuildArguments(const ProcessData& record)
{
    ArgumentList arguments;
    if (!record.binaryPath.empty())
    {
        AppendListedArguments(record.args, arguments);
        return arguments;
    }
    arguments.push_back("--child=true");
    arguments.push_back("--name=" + record.name);
    if (!record.settingsPath.empty())
    {
        arguments.push_back("--settings=" + record.settingsPath);
    }
    if (record.core > 0)
    {
        arguments.push_back(String::Format("--core={0}", record.core));
    }
    if (record.localTcpPort > 0)
    {
        arguments.push_back(String::Format("--localTcpPort={0}", record.localTcpPort));
    }
    if (record.debugBreak)
    {
        arguments.push_back("--debugBreak=true");
    }
    AppendListedArguments(record.args, arguments);
    return arguments;
}

void ProcessesController::StartProcesses(const String& executablePath)
{
    for (const auto& [name, record] : this->processes)
    {
        if (this->IsMainRecord(*record))
        {
            continue;
        }
        const String program = record->binaryPath.empty() ? executablePath : record->binaryPath;
        const ArgumentList arguments = BuildArguments(*record);
        std::lock_guard<std::mutex> guard(this->mutex);
        record->process->Start(record->workingDirectory, program, arguments);
        record->processStarted = true;
    }

    TimeoutWatch watch(Nanoseconds(this->processSettings.GetStartWaitTime()), true);
    bool failed = false;
    while (!watch.HasTimeout())
    {
        bool allUp = true;
        for (const auto& [name, record] : this->processes)
        {
            if (record->external)
            {
                continue;
            }
            if (!this->IsMainRecord(*record) && this->HasExited(*record))
            {
                LogFormat(log, LogLevel::Error, "Process '{}' has exited unexpectedly at startup.", record->name);
                failed = true;
                continue;
            }
            if (record->processManagerService)
            {
                continue;
            }
            std::shared_ptr<IProcessManagerService> service;
            if (Rsc::ServiceManager::TryGetService<IProcessManagerService, ProcessManagerServiceProxyFactory>(
                    record->name.CStr(), service))
            {
                record->processManagerService = service;
                {
                    std::lock_guard<std::mutex> guard(this->mutex);
                    this->processManagerServices[record->name] = service;
                }
                LogFormat(log, LogLevel::Info, "Process '{0}' started successfully.", record->name);
            }
            else
            {
                allUp = false;
            }
        }
        if (failed)
        {
            break;
        }
        if (allUp)
        {
            this->watchdogThread->Start();
            this->watchdogStarted = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pollTimeMs));
    }
    for (const auto& [name, record] : this->processes)
    {
        if (!record->external && !record->processManagerService)
        {
            LogFormat(log, LogLevel::Error, "Could not start process '{0}'.", record->name);
        }
    }
    throw InvalidOperationException("Could not start all processes");
}

void ProcessesController::ProcessesWatchdogRun()
{
    for (const auto& [name, record] : this->processes)
    {
        if (this->IsMainRecord(*record) || !this->HasExited(*record))
        {
            continue;
        }
        LogFormat(log, LogLevel::Fatal, "Process '{}' has exited unexpectedly.", record->name);
        {
            std::lock_guard<std::mutex> guard(this->mutex);
            for (const auto& [otherName, other] : this->processes)
            {
                if (other->processStarted && !this->HasExitedLocked(*other))
                {
                    other->process->Kill();
                }
            }
        }
        LogFormat(log, LogLevel::Fatal, "All other living processes terminated immediately.");
        const std::int64_t delay = this->processSettings.GetWatchdogDelayTime();
        std::this_thread::sleep_for(std::chrono::milliseconds(delay < 0 ? 0 : delay));
        if (this->abortAction)
        {
            this->abortAction();
            return;
        }
        std::abort();
    }
}

std::vector<std::shared_ptr<ProcessData>> ProcessesController::ReachableProcesses()
{
    std::vector<std::shared_ptr<ProcessData>> reachable;
    std::lock_guard<std::mutex> guard(this->mutex);
    for (const auto& [name, record] : this->processes)
    {
        if (this->processManagerServices.count(name) == 0)
        {
            continue;
        }
        if (this->IsMainRecord(*record) || !this->HasExitedLocked(*record))
        {
            reachable.push_back(record);
        }
    }
    return reachable;
}

void ProcessesController::LoadLibraries()
{
    for (const auto& record : this->ReachableProcesses())
    {
        for (const auto& [libraryName, library] : record->libraries)
        {
            if (!record->processManagerService->LoadLibrary(RscString<512>(library->name), RscString<512>(library->path)))
            {
                LogFormat(log, LogLevel::Error, "Library '{0}' couldn't loaded in process {1}.", library->name,
                    record->name);
                throw InvalidConfigException(InvalidConfigException::defaultMessage, library->name);
            }
            LogFormat(log, LogLevel::Info, "Library '{0}' in process '{1}' loaded.", library->name, record->name);
        }
    }
}

void ProcessesController::UnloadLibraries()
{
    for (const auto& record : this->ReachableProcesses())
    {
        for (const auto& [libraryName, library] : record->libraries)
        {
            record->processManagerService->UnloadLibrary(RscString<512>(library->name));
            LogFormat(log, LogLevel::Info, "Library '{0}' in process '{1}' unloaded.", library->name, record->name);
        }
    }
}

bool ProcessesController::SetEnvironmentVariable(const String& name, const String& value)
{
    std::vector<std::shared_ptr<IProcessManagerService>> services;
    for (const auto& record : this->ReachableProcesses())
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        const auto found = this->processManagerServices.find(record->name);
        if (found != this->processManagerServices.end())
        {
            services.push_back(found->second);
        }
    }
    const RscString<128> variableName(name);
    const RscVariant<512> variableValue(value);
    bool result = false;
    for (const auto& service : services)
    {
        result = service->SetEnvironmentVariable(variableName, variableValue) || result;
    }
    return result;
}

void ProcessesController::StopProcesses()
{
    if (this->watchdogStarted)
    {
        this->watchdogThread->Stop();
        this->watchdogStarted = false;
    }
    for (const auto& [name, record] : this->processes)
    {
        if (this->IsMainRecord(*record))
        {
            continue;
        }
        if (record->processManagerService)
        {
            try
            {
                record->processManagerService->ShutdownProcess();
            }
            catch (const Kiv::Exception& e)
            {
                // The child may be gone already; the wait below decides.
                LogFormat(log, LogLevel::Warning, "Shutdown request to process '{0}' failed: {1}", record->name,
                    e.ToString());
            }
        }
        else if (record->external)
        {
            std::lock_guard<std::mutex> guard(this->mutex);
            if (record->processStarted && !this->HasExitedLocked(*record))
            {
                record->process->Kill();
            }
        }
    }
    TimeoutWatch watch(Nanoseconds(this->processSettings.GetStopWaitTime()), true);
    while (!watch.HasTimeout())
    {
        bool allEnded = true;
        for (const auto& [name, record] : this->processes)
        {
            if (!this->IsMainRecord(*record) && record->processManagerService && !this->HasExited(*record))
            {
                allEnded = false;
            }
        }
        if (allEnded)
        {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pollTimeMs));
    }
    {
        // What still runs now either ignored its shut-down request or could
        // never be asked (it offered no service): none may outlive the
        // system.
        std::lock_guard<std::mutex> guard(this->mutex);
        for (const auto& [name, record] : this->processes)
        {
            if (record->processStarted && !this->HasExitedLocked(*record))
            {
                LogFormat(log, LogLevel::Warning, "Process '{0}' is still running and is killed.", record->name);
                record->process->Kill();
            }
        }
    }
    std::lock_guard<std::mutex> guard(this->mutex);
    this->processManagerServices.clear();
}

std::vector<String> ProcessesController::GetApplicationNames() const
{
    std::vector<String> names;
    std::lock_guard<std::mutex> guard(this->mutex);
    for (const auto& [name, service] : this->processManagerServices)
    {
        names.push_back(name);
    }
    return names;
}

bool ProcessesController::HasExited(ProcessData& record)
{
    std::lock_guard<std::mutex> guard(this->mutex);
    return this->HasExitedLocked(record);
}

bool ProcessesController::HasExitedLocked(ProcessData& record)
{
    return record.process == nullptr || record.process->HasExited();
}

} // namespace Kiv::System::Acf::Internal::Sm
