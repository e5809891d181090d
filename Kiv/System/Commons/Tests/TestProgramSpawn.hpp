#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace Kiv::System::Commons::Tests
{

// A child started by SpawnTestProgram: its process id and the reading end of
// its standard output; or, when it could not be started, -1 for both and the
// reason in error.
struct SpawnedTestProgram
{
    pid_t pid = -1;
    int output = -1;
    std::string error;
};

// Starts the program with an argument vector (never through a shell) and the
// environment of this process. Its standard output goes to a new pipe whose
// reading end (close-on-exec) the caller owns; its standard error goes to a
// file created 0600 when a path is given, else it is the caller's own.
inline SpawnedTestProgram SpawnTestProgram(
    const std::string& program, const std::vector<std::string>& arguments, const std::string& errorsPath = {})
{
    SpawnedTestProgram spawned;
    int out[2] = {-1, -1};
    if (::pipe2(out, O_CLOEXEC) != 0)
    {
        spawned.error = std::string("pipe2: ") + std::strerror(errno);
        return spawned;
    }
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all)
    {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    if (!errorsPath.empty())
    {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    const int result = ::posix_spawn(&spawned.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (result != 0)
    {
        ::close(out[0]);
        spawned.pid = -1;
        spawned.error = std::string("posix_spawn ") + argv[0] + ": " + std::strerror(result);
        return spawned;
    }
    spawned.output = out[0];
    return spawned;
}

} // namespace Kiv::System::Commons::Tests
