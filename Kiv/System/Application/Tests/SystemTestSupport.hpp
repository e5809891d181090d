#pragma once

#include "Kiv/System/Application/Tests/HostTestSupport.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace Kiv::System::Application::Tests
{

// A program whose standard output and error go to a file (a system of three
// processes logging at Debug would fill a pipe that nobody reads). It leads a
// process group of its own, which its children join: SignalGroup reaches them
// all, as Ctrl-C in a terminal does.
class SpawnedProgram
{
public:
    SpawnedProgram(const std::string& program, const std::vector<std::string>& arguments, const std::string& outputPath)
    {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& argument : arguments)
        {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        if (::posix_spawn(&this->pid, program.c_str(), &actions, &attributes, argv.data(), environ) != 0)
        {
            this->pid = -1;
        }
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }

    ~SpawnedProgram()
    {
        if (this->pid > 0)
        {
            ::kill(this->pid, SIGKILL);
            int status = 0;
            while (::waitpid(this->pid, &status, 0) < 0 && errno == EINTR)
            {
            }
        }
    }

    SpawnedProgram(const SpawnedProgram&) = delete;
    SpawnedProgram& operator=(const SpawnedProgram&) = delete;

    pid_t GetPid() const noexcept { return this->pid; }

    void Signal(int signal) const
    {
        if (this->pid > 0)
        {
            ::kill(this->pid, signal);
        }
    }

    // Every process of the program's group.
    void SignalGroup(int signal) const
    {
        if (this->pid > 0)
        {
            ::kill(-this->pid, signal);
        }
    }

    // "exit N", "signal N", or "running" when the limit passed first.
    std::string WaitForExit(std::chrono::milliseconds limit = std::chrono::seconds(60))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (this->pid > 0)
        {
            int status = 0;
            const pid_t ended = ::waitpid(this->pid, &status, WNOHANG);
            if (ended == this->pid)
            {
                this->pid = -1;
                return WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                         : "signal " + std::to_string(WTERMSIG(status));
            }
            if (std::chrono::steady_clock::now() >= end)
            {
                return "running";
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return "not started";
    }

private:
    pid_t pid = -1;
};

// The processes whose parent is pid.
inline std::vector<pid_t> ChildrenOf(pid_t parent)
{
    std::vector<pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc"))
    {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
        {
            continue;
        }
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line))
        {
            continue;
        }
        const std::size_t close = line.rfind(')');
        std::istringstream fields(line.substr(close + 2));
        std::string state;
        pid_t ppid = 0;
        if (fields >> state >> ppid && ppid == parent && state != "Z")
        {
            children.push_back(static_cast<pid_t>(std::stol(name)));
        }
    }
    return children;
}

// The argument vector of a running process, program first.
inline std::vector<std::string> CommandLineOf(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::vector<std::string> arguments;
    std::string argument;
    while (std::getline(in, argument, '\0'))
    {
        arguments.push_back(argument);
    }
    return arguments;
}

// Index of the first entry of logger at or after from whose message begins
// with prefix; -1 if none.
inline int FindEntryStartingWith(
    const std::vector<LogEntry>& entries, const std::string& logger, const std::string& prefix, int from = 0)
{
    for (std::size_t index = static_cast<std::size_t>(from); index < entries.size(); ++index)
    {
        if (entries[index].logger == logger && entries[index].message.rfind(prefix, 0) == 0)
        {
            return static_cast<int>(index);
        }
    }
    return -1;
}

// The messages of logger in log order.
inline std::vector<std::string> MessagesOf(const std::vector<LogEntry>& entries, const std::string& logger)
{
    std::vector<std::string> messages;
    for (const LogEntry& entry : entries)
    {
        if (entry.logger == logger)
        {
            messages.push_back(entry.message);
        }
    }
    return messages;
}

// Polls until the condition holds; false after the limit.
inline bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(60))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end)
    {
        if (condition())
        {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

} // namespace Kiv::System::Application::Tests
