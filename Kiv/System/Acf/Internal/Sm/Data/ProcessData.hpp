#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Acf/Internal/Sm/Data/ComponentData.hpp"
#include "Kiv/System/Acf/Internal/Sm/Data/LibraryData.hpp"
#include "Kiv/System/Commons/Runtime/Process.hpp"

#include <cstdint>
#include <map>
#include <memory>

namespace Kiv::System::Acf::Services::Internal
{
class IProcessManagerService;
}

namespace Kiv::System::Acf::Internal::Sm::Data
{

// The system manager's record of one configured process: how it is started,
// its operating-system process (never started for the main process), its
// process-manager service once it is up, and the libraries and components
// placed in it.
//
// The fields are written on the main thread before the watchdog starts and
// after it stopped; the process object itself is shared with the watchdog and
// the remote-call threads, so the processes controller uses it only under its
// own lock.
class ProcessData
{
public:
    virtual ~ProcessData() = default;

    String name;
    std::int32_t localTcpPort = 0;
    String processOwner;
    String workingDirectory;
    String settingsPath;
    std::int32_t core = 0;
    bool debugBreak = false;
    String binaryPath;
    bool external = false;
    String args;
    // Created with the record so that a record without a process-manager
    // service factory (no process layer) fails where the record is made.
    std::unique_ptr<Commons::Runtime::Process> process;
    bool processStarted = false;
    std::shared_ptr<Services::Internal::IProcessManagerService> processManagerService;
    std::map<String, std::shared_ptr<LibraryData>> libraries;
    std::map<String, std::shared_ptr<ComponentData>> components;
};

// The process table of the system manager, keyed and walked by process name.
using ProcessTable = std::map<String, std::shared_ptr<ProcessData>>;

} // namespace Kiv::System::Acf::Internal::Sm::Data
