#pragma once

#include "CommonRemoting/Tests/LoopbackPort.hpp"
#include "Kiv/System/Commons/Tests/TestProgramProcess.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::System::Application::Tests
{

// One entry of the host's log file: "date time logger LEVEL - message"; the
// lines that follow it without starting an entry (exception texts) belong to
// its message.
struct LogEntry
{
    std::string logger;
    std::string level;
    std::string message;
};

inline std::vector<LogEntry> ReadLog(const std::filesystem::path& path)
{
    std::vector<LogEntry> entries;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        std::string date, time, logger, level, dash;
        const bool isEntry = line.size() > 9 && line[2] == '.' && line[5] == '.' && line[8] == ' '
            && static_cast<bool>(fields >> date >> time >> logger >> level >> dash) && dash == "-";
        if (isEntry)
        {
            const std::size_t start = line.find(" - ");
            entries.push_back({logger, level, line.substr(start + 3)});
        }
        else if (!entries.empty())
        {
            entries.back().message += "\n" + line;
        }
    }
    return entries;
}

// Index of the first entry with exactly that logger and message; -1 if none.
inline int FindEntry(const std::vector<LogEntry>& entries, const std::string& logger, const std::string& message)
{
    for (std::size_t index = 0; index < entries.size(); ++index)
    {
        if (entries[index].logger == logger && entries[index].message == message)
        {
            return static_cast<int>(index);
        }
    }
    return -1;
}

// False once the process has ended (a zombie counts as ended).
inline bool IsRunning(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
    {
        return false;
    }
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// A temporary folder with a test configuration of the host: the acf settings
// (log directory "logs", a broker and ports of its own, the system directory
// "sys" with the shipped Scm.settings) and the command line that starts it.
class HostSystemTestBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kiv-host-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        this->folder = pattern;
        this->name = "kiv-host-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        // liblttng-ust-common allocates a block in its constructor that only
        // its own data refers to; the host opens and closes it with the
        // tracepoint library, and the leak checker, run after it was
        // unmapped, counts the block as leaked. Loaded from the start it
        // stays mapped (not ours to mend; the host's children only).
        ::setenv("LD_PRELOAD", "liblttng-ust-common.so.1", 1);
        const char* asanOptions = ::getenv("ASAN_OPTIONS");
        const std::string options = asanOptions != nullptr ? asanOptions : "";
        if (options.find("verify_asan_link_order") == std::string::npos)
        {
            ::setenv("ASAN_OPTIONS", (options + (options.empty() ? "" : ":") + "verify_asan_link_order=0").c_str(), 1);
        }
        std::filesystem::create_directories(this->SystemDir() / "System" / "Scm");
        std::filesystem::copy_file(KIV_SCM_SETTINGS, this->ScmSettingsPath());
        this->WriteAcfSettings("");
        // The system manager reads the component configuration: here only
        // the main process, without components.
        std::ofstream(this->folder / "Default.acf.config")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AcfConfigurationDocument schemaVersion=\"1.0\">"
               "<Processes><Process name=\""
            << this->name << "\"/></Processes></AcfConfigurationDocument>\n";
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(this->folder, ignored);
    }

    std::filesystem::path SystemDir() const { return this->folder / "sys"; }
    std::filesystem::path ScmSettingsPath() const { return this->SystemDir() / "System" / "Scm" / "Scm.settings"; }
    std::filesystem::path ScmConfigPath() const { return this->SystemDir() / "System" / "Scm" / "Scm.config"; }
    std::filesystem::path LogPath() const { return this->folder / "logs" / (this->name + ".log"); }

    // The feature variables default to true; more settings elements may follow.
    void WriteAcfSettings(const std::string& more)
    {
        const int brokerPort = CommonRemoting::Tests::TryFreeLoopbackPort();
        std::ofstream(this->folder / "Rsc.settings")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RscSettingsDocument schemaVersion=\"1.0\"><RscSettings>"
               "<IpcBrokerSettings ipcAddress=\""
            << this->name << "-broker\" tcpPort=\"" << brokerPort << "\"/></RscSettings></RscSettingsDocument>\n";
        std::ofstream(this->folder / "Default.acf.settings")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AcfSettingsDocument schemaVersion=\"1.0\">\n"
               "<EnvironmentVariables>\n"
               "<EnvironmentVariable name=\"KIV_PATH_SYSTEM_DIR\" value=\""
            << this->SystemDir().string()
            << "\"/>\n"
               "<EnvironmentVariable name=\"KIV_PATH_CURRENT_PROJECT_DIR\" value=\"$KIV_PATH_SYSTEM_DIR$/Current\"/>\n"
               "<EnvironmentVariable name=\"KIV_COMPONENT:Kiv.Io.PnC\" value=\"true\"/>\n"
               "<EnvironmentVariable name=\"KIV_COMPONENT:Kiv.Io.PnD\" value=\"true\"/>\n"
               "</EnvironmentVariables>\n"
               "<LogSettings logLevel=\"Debug\" logDir=\"logs\"/>\n"
               "<RscSettings path=\"Rsc.settings\"/>\n"
            << more << "</AcfSettingsDocument>\n";
    }

    // The command line of a host on the test configuration, then the extras.
    std::vector<std::string> Arguments(const std::vector<std::string>& extra = {}) const
    {
        std::vector<std::string> arguments = {"--settings=" + (this->folder / "Default.acf.settings").string(),
            "--config=" + (this->folder / "Default.acf.config").string(), "--name=" + this->name,
            "--localTcpPort=" + std::to_string(CommonRemoting::Tests::TryFreeLoopbackPort())};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return arguments;
    }

    std::unique_ptr<Commons::Tests::TestProgramProcess> Start(const std::vector<std::string>& arguments)
    {
        return std::make_unique<Commons::Tests::TestProgramProcess>(
            KIV_APPLICATION_PROGRAM, arguments, (this->folder / "stderr.txt").string());
    }

    // Runs the host to its end: "exit N" or "signal N"; its standard output
    // goes to output.
    std::string Run(const std::vector<std::string>& arguments, std::string& output)
    {
        auto host = this->Start(arguments);
        const std::string end = host->WaitForExit();
        output = host->GetOutput();
        return end;
    }

    // Until the log says the application is set up; false when the host ended
    // or the limit passed.
    bool WaitForSetup(Commons::Tests::TestProgramProcess& host)
    {
        const std::string line = "Application '" + this->name + "' was setup successfully.";
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < end)
        {
            if (FindEntry(ReadLog(this->LogPath()), "ApplicationBase", line) >= 0)
            {
                return true;
            }
            if (!IsRunning(host.GetPid()))
            {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    static inline int counter = 0;
    std::filesystem::path folder;
    std::string name;
};

} // namespace Kiv::System::Application::Tests
