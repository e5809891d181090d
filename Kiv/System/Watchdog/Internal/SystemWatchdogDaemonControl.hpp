#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Runtime/Process.hpp"
#include "Kiv/System/Watchdog/Internal/WatchdogSettingsRecords.hpp"

#include <cstdint>
#include <vector>

namespace Kiv::System::Watchdog::Internal
{

// Makes the Linux watchdog daemon supervise the runtime's processes: one pid
// file per process of the host program, the daemon's configuration file, the
// daemon started and stopped through sudo.
//
// A process counts as the runtime's only when its executable is the host
// program itself: a command line alone can be written by any local user.
class SystemWatchdogDaemonControl : private Commons::Diagnostics::Logging::Loggable<SystemWatchdogDaemonControl>
{
public:
    struct sysWatchdogProcessInfo
    {
        bool isMainProcess = false;
        Kiv::BasicString<char> pid;
        Kiv::BasicString<char> commandLine;
        Kiv::BasicString<char> name;
    };

    static constexpr const char* searchedProgramName = "Kiv.System.Application";
    // Bytes of a command line read per process.
    static constexpr std::size_t maxCommandLineLength = 4096;

    SystemWatchdogDaemonControl() = default;
    SystemWatchdogDaemonControl(const SystemWatchdogDaemonControl&) = delete;
    SystemWatchdogDaemonControl& operator=(const SystemWatchdogDaemonControl&) = delete;
    ~SystemWatchdogDaemonControl() = default;

    bool StartDaemon(DaemonSettings daemonSettings);
    bool StopDaemon();
    std::int32_t GetNumOfProcesses() const;
    const std::vector<sysWatchdogProcessInfo>& GetProcesses() const { return this->processes; }

    bool collectTolvaneProcessInformation();
    bool searchCertainProcessAndGetInfo(
        const Kiv::BasicString<char>& entryName, sysWatchdogProcessInfo* info, const Kiv::BasicString<char>& searchedName);
    bool createPidFilesForProcesses(Kiv::BasicString<char> pidFileDir);
    bool clearPidFiles();
    bool createWatchdogConfigFile();
    bool startDaemonInternal();
    bool getPidOfWatchdogProcess(std::int32_t& pid);
    void KillForkedWatchdog();

private:
    Kiv::BasicString<char> GetRuntimeExecutable() const;

    std::vector<sysWatchdogProcessInfo> processes;
    DaemonSettings settings;
    Commons::Runtime::Process starterProcess;
    std::int32_t watchdogPid = 0;
};

} // namespace Kiv::System::Watchdog::Internal
