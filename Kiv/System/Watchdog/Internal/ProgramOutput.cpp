#include "Kiv/System/Watchdog/Internal/ProgramOutput.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Kiv::System::Watchdog::Internal
{

int RunProgramAndReadFirstLine(const Kiv::BasicString<char>& program, const std::vector<std::string>& arguments,
    std::size_t limit, std::string& line)
{
    line.clear();
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
    {
        return errno;
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.CStr()));
    for (const std::string& argument : arguments)
    {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = -1;
    const int spawnError = ::posix_spawn(&child, program.CStr(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawnError != 0)
    {
        ::close(pipeEnds[0]);
        return spawnError;
    }
    // Everything is read, so that the child never blocks on a full pipe;
    // only the first line is kept.
    std::string output;
    char buffer[512];
    for (;;)
    {
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR)
        {
            continue;
        }
        if (got <= 0)
        {
            break;
        }
        if (output.size() < limit)
        {
            output.append(buffer, std::min(static_cast<std::size_t>(got), limit - output.size()));
        }
    }
    ::close(pipeEnds[0]);
    int status = 0;
    pid_t waited;
    do
    {
        waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited < 0)
    {
        return errno;
    }
    const std::size_t end = output.find('\n');
    line = end == std::string::npos ? output : output.substr(0, end + 1);
    return 0;
}

} // namespace Kiv::System::Watchdog::Internal
