#include "Kiv/System/Ve/Internal/Linux/ProcessService.hpp"

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <vector>

#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/Internal/FileServiceBase.hpp"
#include "Kiv/System/Ve/Internal/Linux/ErrorText.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

namespace
{

constexpr const char* ObjectName = "ProcessService";

bool IsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\0';
}

std::int64_t MonotonicMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Collects a child that was just sent SIGKILL. A child stuck in the kernel
// may take long to go; after the bound it is left to end on its own.
void CollectKilledChild(pid_t child)
{
    const std::int64_t deadline = MonotonicMilliseconds() + ProcessService::KillCollectTimeoutMs;
    for (;;)
    {
        int status = 0;
        const pid_t result = waitpid(child, &status, WNOHANG);
        if (result == child || (result < 0 && errno != EINTR))
        {
            return;
        }
        if (MonotonicMilliseconds() >= deadline)
        {
            return;
        }
        const timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
}

} // namespace

ProcessService::ProcessService()
    : ProcessServiceBase(ObjectName, ServiceType::Process, true)
{
}

ProcessService::~ProcessService() = default;

void ProcessService::Start(const Kiv::String& workingDirectory, const Kiv::String& executable,
                           const Kiv::String& arguments)
{
    this->StartProcess(workingDirectory, executable, ParseParameters(arguments), false);
}

void ProcessService::Start(const Kiv::String& workingDirectory, const Kiv::String& executable,
                           const ArgumentList& arguments)
{
    this->StartProcess(workingDirectory, executable, arguments, false);
}

void ProcessService::StartDaemon(const Kiv::String& workingDirectory, const Kiv::String& executable,
                                 const Kiv::String& arguments)
{
    this->StartProcess(workingDirectory, executable, ParseParameters(arguments), true);
}

void ProcessService::StartDaemon(const Kiv::String& workingDirectory, const Kiv::String& executable,
                                 const ArgumentList& arguments)
{
    this->StartProcess(workingDirectory, executable, arguments, true);
}

std::int32_t ProcessService::StartBlocking(const Kiv::String& workingDirectory, const Kiv::String& executable,
                                           const Kiv::String& arguments, std::int32_t& exitCode)
{
    this->Start(workingDirectory, executable, arguments);
    return this->WaitForChild(exitCode);
}

std::int32_t ProcessService::StartBlocking(const Kiv::String& workingDirectory, const Kiv::String& executable,
                                           const ArgumentList& arguments, std::int32_t& exitCode)
{
    this->Start(workingDirectory, executable, arguments);
    return this->WaitForChild(exitCode);
}

void ProcessService::Kill()
{
    const pid_t child = this->processId;
    if (child <= 0)
    {
        this->processId = 0;
        return;
    }
    if (kill(child, SIGKILL) != 0)
    {
        const int error = errno;
        if (error != ESRCH)
        {
            // The child still runs (for example after it changed its user):
            // keep it, so that the caller learns and can try again.
            throw Exceptions::VeException("{0}: Could not kill process {1}: {2}", "Kill", child, ErrorText(error));
        }
        // Already collected by someone else: nothing is left to signal.
        this->processId = 0;
        return;
    }
    this->processId = 0;
    CollectKilledChild(child);
}

bool ProcessService::HasExited()
{
    if (this->processId <= 0)
    {
        return true;
    }
    for (;;)
    {
        int status = 0;
        const pid_t result = waitpid(this->processId, &status, WNOHANG);
        if (result == 0)
        {
            return false;
        }
        if (result < 0 && errno == EINTR)
        {
            continue;
        }
        // Collected now, or no longer a child of ours: either way the id may
        // belong to another process from here on.
        this->processId = 0;
        return true;
    }
}

std::int32_t ProcessService::SetupCurrentProcess(std::int32_t core)
{
    sched_param parameter{};
    parameter.sched_priority = 0;
    int result = sched_setscheduler(getpid(), SCHED_OTHER, &parameter);
    if (core >= 1)
    {
        cpu_set_t cpus;
        CPU_ZERO(&cpus);
        // A core beyond the set leaves it empty, which the system refuses.
        if (core - 1 < CPU_SETSIZE)
        {
            CPU_SET(core - 1, &cpus);
        }
        result = sched_setaffinity(getpid(), sizeof cpus, &cpus);
    }
    return result == 0 ? 0 : -1;
}

Kiv::String ProcessService::GetCurrentName(const Kiv::String& executableLink)
{
    char buffer[1024];
    const ssize_t length = readlink(executableLink.c_str(), buffer, sizeof buffer);
    // A full buffer may hold a cut path: that is no path at all.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer)
    {
        return Kiv::String();
    }
    return Kiv::String(buffer, static_cast<std::size_t>(length));
}

IProcessService::ArgumentList ProcessService::ParseParameters(const Kiv::String& arguments)
{
    ArgumentList words;
    std::size_t at = 0;
    while (at < arguments.size())
    {
        while (at < arguments.size() && IsSeparator(arguments[at]))
        {
            ++at;
        }
        const std::size_t begin = at;
        while (at < arguments.size() && !IsSeparator(arguments[at]))
        {
            ++at;
        }
        if (at > begin)
        {
            words.push_back(arguments.substr(begin, at - begin));
        }
    }
    return words;
}

Kiv::String ProcessService::GetAbsolutePath(const Kiv::String& path)
{
    if (!IsPathRelative(path))
    {
        return path;
    }
    char buffer[PATH_MAX];
    if (getcwd(buffer, sizeof buffer) == nullptr)
    {
        const int error = errno;
        throw Exceptions::VeException("{0}: Could not determine the working directory: {1}", "GetAbsolutePath",
                                      ErrorText(error));
    }
    Kiv::String absolute(buffer);
    absolute += '/';
    absolute += path;
    return absolute;
}

void ProcessService::EnsureHasNotStarted()
{
    if (!this->HasExited())
    {
        throw Exceptions::VeException("{0}: Process already started.", "EnsureHasNotStarted");
    }
}

bool ProcessService::IsPathRelative(const Kiv::String& path)
{
    return path.empty() || path[0] != '/';
}

void ProcessService::EnsureExecutableExists(const Kiv::String& path)
{
    if (!FileServiceBase::Exists(path))
    {
        throw Exceptions::VeException("{0}: Could not find executable {1}.", "EnsureExecutableExists", path);
    }
}

void ProcessService::StartProcess(const Kiv::String& workingDirectory, const Kiv::String& executable,
                                  const ArgumentList& arguments, bool daemon)
{
    this->EnsureHasNotStarted();
    const Kiv::String path = GetAbsolutePath(executable);
    EnsureExecutableExists(path);
    if (arguments.size() > MaxArguments)
    {
        throw Exceptions::VeException("{0}: Too many arguments ({1}); at most {2} are possible.", "ParseParameters",
                                      arguments.size(), MaxArguments);
    }

    // Everything the child needs is prepared here: after fork it may only make
    // async-signal-safe calls.
    std::vector<char*> vector;
    vector.reserve(arguments.size() + 2);
    vector.push_back(const_cast<char*>(path.c_str()));
    for (std::size_t i = 0; i < arguments.size(); ++i)
    {
        // The program would see the argument cut at the zero byte.
        if (arguments[i].find('\0') != Kiv::String::npos)
        {
            throw Exceptions::VeException("{0}: Argument {1} contains a zero byte.", "ParseParameters", i + 1);
        }
        vector.push_back(const_cast<char*>(arguments[i].c_str()));
    }
    vector.push_back(nullptr);
    const char* directory = workingDirectory.empty() ? nullptr : workingDirectory.c_str();
    std::vector<char*> environment;
    if (this->childEnvironment)
    {
        environment.reserve(this->childEnvironment->size() + 1);
        for (const std::string& entry : *this->childEnvironment)
        {
            if (entry.find('\0') != std::string::npos)
            {
                throw Exceptions::VeException("{0}: An environment entry contains a zero byte.", "Start");
            }
            environment.push_back(const_cast<char*>(entry.c_str()));
        }
        environment.push_back(nullptr);
    }

    const pid_t child = fork();
    if (child < 0)
    {
        const int error = errno;
        throw Exceptions::VeException("{0}: Could not create the process: {1}", "Start", ErrorText(error));
    }
    if (child == 0)
    {
        if (daemon)
        {
            setsid();
        }
        if (directory != nullptr && chdir(directory) != 0)
        {
            _exit(1);
        }
        // The path always holds a "/", so no search path is involved.
        if (!environment.empty())
        {
            execve(vector[0], vector.data(), environment.data());
        }
        else
        {
            execv(vector[0], vector.data());
        }
        _exit(1);
    }
    this->processId = child;
}

void ProcessService::SetChildEnvironment(const std::vector<std::string>& entries)
{
    this->childEnvironment = entries;
}

std::int32_t ProcessService::WaitForChild(std::int32_t& exitCode)
{
    const pid_t child = this->processId;
    if (child <= 0)
    {
        return -1;
    }
    int status = 0;
    pid_t result = 0;
    do
    {
        result = waitpid(child, &status, 0);
    } while (result < 0 && errno == EINTR);
    // Collected, or not ours to wait for: the id must not be used again.
    this->processId = 0;
    if (result != child)
    {
        return -1;
    }
    if (WIFEXITED(status))
    {
        exitCode = WEXITSTATUS(status);
    }
    else
    {
        // A child that a signal ended has failed; report it as the shells do.
        exitCode = 128 + WTERMSIG(status);
    }
    return 0;
}

} // namespace Kiv::System::Ve::Internal::Linux
