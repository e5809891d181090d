#include "Kiv/System/Watchdog/Internal/SystemWatchdogDaemonControl.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Io/File.hpp"
#include "Kiv/System/Watchdog/Internal/ProgramOutput.hpp"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace Kiv::System::Watchdog::Internal
{

using Commons::Diagnostics::Logging::LogFormat;
using Commons::Diagnostics::Logging::LogLevel;
using String = Kiv::BasicString<char>;

namespace
{

constexpr const char* starterWorkingDirectory = "/tmp";

bool WriteWholeFile(const String& path, const std::string& text)
{
    try
    {
        // The daemon reads these files at any time: it sees the old content
        // or the new, never a half-written one.
        Commons::Io::File::WriteAllAtomic(path, std::vector<std::uint8_t>(text.begin(), text.end()), true);
        return true;
    }
    catch (const Kiv::Exception&)
    {
        return false;
    }
}

String ReadLink(const String& path)
{
    char buffer[4096];
    const ssize_t length = ::readlink(path.CStr(), buffer, sizeof buffer);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer)
    {
        return String();
    }
    return String(std::string(buffer, static_cast<std::size_t>(length)));
}

std::vector<String> SplitAtBlanks(const std::string& text)
{
    std::vector<String> words;
    std::size_t at = 0;
    while (at < text.size())
    {
        const std::size_t begin = text.find_first_not_of(" \t\n", at);
        if (begin == std::string::npos)
        {
            break;
        }
        const std::size_t end = text.find_first_of(" \t\n", begin);
        words.emplace_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        at = end == std::string::npos ? text.size() : end;
    }
    return words;
}

} // namespace

String SystemWatchdogDaemonControl::GetRuntimeExecutable() const
{
    return this->settings.runtimeExecutable.empty() ? Commons::Runtime::Process::GetCurrentFileName()
                                                    : this->settings.runtimeExecutable;
}

std::int32_t SystemWatchdogDaemonControl::GetNumOfProcesses() const
{
    return this->processes.empty() ? 999 : static_cast<std::int32_t>(this->processes.size());
}

bool SystemWatchdogDaemonControl::collectTolvaneProcessInformation()
{
    const char* name = "collectTolvaneProcessInformation";
    LogFormat(log, LogLevel::Trace, "{0} called working@{1}", name, this->settings.processDirectory);
    std::vector<std::string> entryNames;
    for (boost::filesystem::directory_iterator entry(this->settings.processDirectory.GetStdString()), end;
         entry != end; ++entry)
    {
        boost::system::error_code error;
        if (!boost::filesystem::is_directory(entry->path(), error))
        {
            continue;
        }
        const std::string entryName = entry->path().filename().string();
        LogFormat(log, LogLevel::Trace, "found dir: {0}", entryName);
        if (entryName.empty() || entryName[0] < '0' || entryName[0] > '9')
        {
            continue;
        }
        entryNames.push_back(entryName);
    }
    // In the order of the process ids, so that the daemon's configuration
    // does not depend on the order of a directory listing.
    std::sort(entryNames.begin(), entryNames.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    for (const std::string& entryName : entryNames)
    {
        sysWatchdogProcessInfo info;
        if (this->searchCertainProcessAndGetInfo(String(entryName), &info, searchedProgramName))
        {
            this->processes.push_back(info);
        }
    }
    return true;
}

bool SystemWatchdogDaemonControl::searchCertainProcessAndGetInfo(
    const String& entryName, sysWatchdogProcessInfo* info, const String& searchedName)
{
    const char* name = "searchCertainProcessAndGetInfo";
    const String processFolder = this->settings.processDirectory + entryName;
    const String path = processFolder + "/cmdline";
    const int descriptor = ::open(path.CStr(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
    {
        LogFormat(log, LogLevel::Error, "cant open cmdline file {0}", path);
        return false;
    }
    std::string raw(maxCommandLineLength, '\0');
    ssize_t got;
    do
    {
        got = ::read(descriptor, raw.data(), raw.size());
    } while (got < 0 && errno == EINTR);
    ::close(descriptor);
    if (got <= 0)
    {
        LogFormat(log, LogLevel::Trace, "{0} read of: {1} failed", name, path);
        return false;
    }
    raw.resize(static_cast<std::size_t>(got));
    std::string text = raw;
    for (char& c : text)
    {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
        {
            c = ' ';
        }
    }
    if (text.find(searchedName.GetStdString()) == std::string::npos)
    {
        LogFormat(log, LogLevel::Trace, "{0} no tolvane process: {1} read: {2} chars", name, text, got);
        return false;
    }
    // Only the host program's own processes are supervised: whoever can start
    // a process can give it any command line, but not our executable.
    const String executable = ReadLink(processFolder + "/exe");
    const String expected = this->GetRuntimeExecutable();
    if (expected.empty() || executable != expected)
    {
        LogFormat(log, LogLevel::Warning, "{0} process {1} names {2} but runs {3}: not supervised", name, entryName,
            searchedName, executable);
        return false;
    }
    LogFormat(log, LogLevel::Trace, "{0}: found process: {1}", name, text);
    info->commandLine = text;
    info->pid = entryName;
    // The arguments as the process got them: the kernel separates them by NUL.
    std::vector<std::string> arguments;
    std::size_t at = 0;
    while (at < raw.size())
    {
        const std::size_t end = raw.find('\0', at);
        arguments.push_back(raw.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? raw.size() : end + 1;
    }
    bool isMain = false;
    const std::string* nameArgument = nullptr;
    for (const std::string& argument : arguments)
    {
        if (argument == "--main=true")
        {
            isMain = true;
        }
        else if (nameArgument == nullptr && argument.rfind("--name=", 0) == 0)
        {
            nameArgument = &argument;
        }
    }
    if (isMain)
    {
        info->isMainProcess = true;
        info->name = "mainProcess";
    }
    else
    {
        info->isMainProcess = false;
        if (nameArgument == nullptr)
        {
            LogFormat(log, LogLevel::Error, "cant find name end in processes command line!");
            return false;
        }
        const std::string processName = nameArgument->substr(7);
        // The name becomes part of a file path.
        if (processName.empty() || processName.find('/') != std::string::npos)
        {
            return false;
        }
        info->name = processName;
    }
    LogFormat(log, LogLevel::Debug, "{0} added process,      name: {1}", name, info->name);
    LogFormat(log, LogLevel::Debug, "{0} added process,      pid:  {1}", name, info->pid);
    return true;
}

bool SystemWatchdogDaemonControl::createPidFilesForProcesses(String pidFileDir)
{
    const char* name = "createPidFilesForProcesses";
    LogFormat(log, LogLevel::Trace, "{0} called with pidFileDir: {1}", name, pidFileDir);
    for (const sysWatchdogProcessInfo& process : this->processes)
    {
        const String path = pidFileDir + process.name + ".pid";
        if (!WriteWholeFile(path, process.pid.GetStdString()))
        {
            LogFormat(log, LogLevel::Error, "{0} cant open pid file: {1}", name, path);
            return false;
        }
        LogFormat(log, LogLevel::Debug, "{0} succeeded writing pid to file: {1}", name, path);
    }
    return true;
}

bool SystemWatchdogDaemonControl::clearPidFiles()
{
    const char* name = "clearPidFiles";
    LogFormat(log, LogLevel::Trace, "{0} called with pidFileDir: {1}", name, this->settings.pidFileDir);
    for (const sysWatchdogProcessInfo& process : this->processes)
    {
        const String path = this->settings.pidFileDir + process.name + ".pid";
        if (!WriteWholeFile(path, std::string()))
        {
            LogFormat(log, LogLevel::Error, "{0} cant open pid file: {1}", name, path);
            return false;
        }
    }
    return true;
}

bool SystemWatchdogDaemonControl::createWatchdogConfigFile()
{
    const char* name = "createWatchdogConfigFile";
    std::string text;
    for (const DaemonConfigParameter& parameter : this->settings.configParameters)
    {
        text += String::Format("{0}\t\t\t= {1}\r\n", parameter.name, parameter.value).GetStdString();
    }
    for (const sysWatchdogProcessInfo& process : this->processes)
    {
        text += String::Format("pidfile\t\t\t= {0}{1}.pid\r\n", this->settings.pidFileDir, process.name).GetStdString();
    }
    if (text.empty())
    {
        // A daemon without a single line would watch nothing.
        return false;
    }
    if (!WriteWholeFile(this->settings.daemonConfigFile, text))
    {
        LogFormat(log, LogLevel::Error, "{0} failed to open watchdog.config file@: {1}", name,
            this->settings.daemonConfigFile);
        return false;
    }
    LogFormat(log, LogLevel::Trace, "{0} succeeded writing watchdog.config file: {1}", name,
        this->settings.daemonConfigFile);
    return true;
}

bool SystemWatchdogDaemonControl::startDaemonInternal()
{
    // Each setting is one argument; only the start options are a list.
    Commons::Runtime::Process::ArgumentList arguments{this->settings.daemonProgram};
    for (String& word : SplitAtBlanks(this->settings.daemonStartArgs.GetStdString()))
    {
        arguments.push_back(std::move(word));
    }
    arguments.emplace_back("--config-file");
    arguments.push_back(this->settings.daemonConfigFile);
    String shown;
    for (const String& argument : arguments)
    {
        shown += shown.empty() ? argument : " " + argument;
    }
    LogFormat(log, LogLevel::Debug, "{0} start watchdog dameon with arguments: {1}", "startDaemonInternal", shown);
    this->starterProcess.Start(starterWorkingDirectory, this->settings.sudoProgram, arguments);
    return true;
}

bool SystemWatchdogDaemonControl::getPidOfWatchdogProcess(std::int32_t& pid)
{
    const char* name = "getPidOfWatchdogProcess";
    pid = 0;
    std::string line;
    const int error =
        RunProgramAndReadFirstLine(this->settings.pidofProgram, {this->settings.daemonProgram.GetStdString()}, 254, line);
    if (error != 0)
    {
        LogFormat(log, LogLevel::Error, "{0}: cant open pidof errno: {1}", name, error);
        return true;
    }
    if (line.empty())
    {
        LogFormat(log, LogLevel::Error, "{0}: fgets failed: errno:{1}", name, 0);
    }
    std::int64_t value = 0;
    for (const char c : line)
    {
        if (c < '0' || c > '9')
        {
            break;
        }
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<std::int32_t>::max())
        {
            value = 0;
            break;
        }
    }
    pid = static_cast<std::int32_t>(value);
    LogFormat(log, LogLevel::Debug, "{0}: pid of watchdog daemon is:{1} line:{2}", name, pid, line);
    return true;
}

void SystemWatchdogDaemonControl::KillForkedWatchdog()
{
    const char* name = "KillForkedWatchdog";
    if (this->watchdogPid <= 0)
    {
        // "stop 0" would signal the init script's whole process group.
        LogFormat(log, LogLevel::Error, "{0} no watchdog daemon found, nothing to stop", name);
        return;
    }
    const Commons::Runtime::Process::ArgumentList arguments{
        this->settings.daemonInitScript, "stop", String::Format("{0}", this->watchdogPid)};
    LogFormat(log, LogLevel::Debug, "{0} try to stop daemon blocked: {1} stop {2}", name,
        this->settings.daemonInitScript, this->watchdogPid);
    std::int32_t exitState = 0;
    if (this->starterProcess.StartBlocking(starterWorkingDirectory, this->settings.sudoProgram, arguments, exitState) !=
        0)
    {
        LogFormat(log, LogLevel::Error, "{0} stop daemon blocked failed: the stop command was not waited for", name);
        return;
    }
    if (exitState != 0)
    {
        LogFormat(log, LogLevel::Error, "{0} stop daemon blocked failed exitState: {1}", name, exitState);
    }
}

bool SystemWatchdogDaemonControl::StopDaemon()
{
    LogFormat(log, LogLevel::Trace, "{0} called", "StopDaemon");
    const bool cleared = this->clearPidFiles();
    this->starterProcess.Kill();
    this->getPidOfWatchdogProcess(this->watchdogPid);
    this->KillForkedWatchdog();
    return cleared;
}

bool SystemWatchdogDaemonControl::StartDaemon(DaemonSettings daemonSettings)
{
    const char* name = "StartDaemon";
    this->settings = std::move(daemonSettings);
    this->collectTolvaneProcessInformation();
    if (!this->createPidFilesForProcesses(this->settings.pidFileDir))
    {
        LogFormat(log, LogLevel::Error, "{0} failed to create pid files", name);
    }
    else if (!this->createWatchdogConfigFile())
    {
        LogFormat(log, LogLevel::Error, "{0} failed to create watchdog config file", name);
    }
    else if (this->startDaemonInternal())
    {
        LogFormat(log, LogLevel::Trace, "{0} succeeded", name);
        return true;
    }
    throw Commons::InvalidOperationException("failed starting watchdog daemon");
}

} // namespace Kiv::System::Watchdog::Internal
