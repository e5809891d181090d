#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Acf/Internal/Sm/Data/ProcessData.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace Kiv::System::Commons::Threading
{
class WorkerThread;
}

namespace Kiv::System::Acf::Internal::Settings
{
class ProcessSettings;
}

namespace Kiv::System::Acf::Internal::Sm::Config
{
class AcfConfiguration;
}

namespace Kiv::System::Acf::Internal::Sm
{

// Starts the child processes of the configuration, waits until each offers
// its process-manager service, watches them on the thread
// "ProcessesWatchdog" (a child that dies takes the whole system down), loads
// the component libraries of every process through its service, pushes
// environment variables into all processes and stops the children at the end.
//
// Children are started with argument vectors: names, paths and further
// arguments each stay one argument, whatever characters they hold.
//
// Threads and locks: SetupConfig, StartProcesses, LoadLibraries and
// StopProcesses run on the main thread; the watchdog thread and the
// remote-call threads (SetEnvironmentVariable, GetApplicationNames) run beside
// them. The process table is not changed after SetupConfig. mutex guards the
// process objects of the records (one user at a time) and the map of
// services; no remote call is made under it.
class ProcessesController : private Commons::Diagnostics::Logging::Loggable<ProcessesController>
{
public:
    using ArgumentList = std::vector<String>;
    // Ends the main process after a child died; the default aborts.
    using AbortAction = std::function<void()>;

    ProcessesController(Data::ProcessTable& processes, const Settings::ProcessSettings& processSettings,
        const String& mainProcessName);
    ~ProcessesController();

    ProcessesController(const ProcessesController&) = delete;
    ProcessesController& operator=(const ProcessesController&) = delete;

    void SetupConfig(const Config::AcfConfiguration& configuration, bool singleProcess);
    // InvalidOperationException "Could not start all processes" when a child
    // dies or not all are up within the start wait.
    void StartProcesses(const String& executablePath);
    void LoadLibraries();
    void UnloadLibraries();
    void StopProcesses();
    bool SetEnvironmentVariable(const String& name, const String& value);
    void ProcessesWatchdogRun();

    // The names of the processes whose service was found, ascending.
    std::vector<String> GetApplicationNames() const;

    // The program and arguments a child record is started with.
    static ArgumentList BuildArguments(const Data::ProcessData& record);

    void SetAbortAction(AbortAction action) { this->abortAction = std::move(action); }

private:
    bool IsMainRecord(const Data::ProcessData& record) const { return record.name == this->mainProcessName; }
    // Under mutex.
    bool HasExitedLocked(Data::ProcessData& record);
    bool HasExited(Data::ProcessData& record);
    std::vector<std::shared_ptr<Data::ProcessData>> ReachableProcesses();

    Data::ProcessTable& processes;
    const Settings::ProcessSettings& processSettings;
    String mainProcessName;
    mutable std::mutex mutex;
    std::map<String, std::shared_ptr<Services::Internal::IProcessManagerService>>
        processManagerServices; // guarded by mutex
    std::unique_ptr<Commons::Threading::WorkerThread> watchdogThread;
    bool watchdogStarted = false;
    AbortAction abortAction;
};

} // namespace Kiv::System::Acf::Internal::Sm
