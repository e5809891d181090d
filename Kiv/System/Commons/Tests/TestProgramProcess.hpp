#pragma once

#include "Kiv/System/Commons/Tests/TestProgramSpawn.hpp"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::System::Commons::Tests
{

// A test-only program (one that prints "ready" on a line of its own once it
// serves and ends on SIGTERM) as a child process, started with an argument
// vector. Its standard output comes through a pipe; its standard error goes to
// a file when a path is given (nobody has to drain it while the child runs),
// else it is the test's own. Whatever way a test leaves, the child is killed
// and reaped.
class TestProgramProcess
{
public:
    using Clock = std::chrono::steady_clock;

    // Generous: the CI machine is loaded and the program runs under the sanitizers.
    static constexpr std::chrono::milliseconds ReadyLimit{60000};
    static constexpr std::chrono::milliseconds ExitLimit{30000};

    TestProgramProcess(const std::string& program, const std::vector<std::string>& arguments,
        const std::string& errorsPath = {})
        : errorsPath(errorsPath)
    {
        SpawnedTestProgram spawned = SpawnTestProgram(program, arguments, this->errorsPath);
        if (!spawned.error.empty())
        {
            ADD_FAILURE() << spawned.error;
        }
        this->pid = spawned.pid;
        this->output = spawned.output;
    }

    ~TestProgramProcess()
    {
        if (this->pid > 0)
        {
            ::kill(this->pid, SIGKILL);
            int status = 0;
            while (::waitpid(this->pid, &status, 0) < 0 && errno == EINTR)
            {
            }
        }
        CloseAll({this->output});
    }

    TestProgramProcess(const TestProgramProcess&) = delete;
    TestProgramProcess& operator=(const TestProgramProcess&) = delete;

    // Until a line "ready" came; false when the output ended or the limit
    // passed. The lines before it stay in GetOutput.
    bool WaitForReady(std::chrono::milliseconds limit = ReadyLimit)
    {
        const Clock::time_point end = Clock::now() + limit;
        while (this->pid > 0)
        {
            const std::size_t line = this->stdoutText.find("ready\n");
            if (line != std::string::npos && (line == 0 || this->stdoutText[line - 1] == '\n'))
            {
                this->stdoutText.erase(line, 6);
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
            if (left.count() <= 0 || !ReadSome(this->output, this->stdoutText, static_cast<int>(left.count())))
            {
                return false;
            }
        }
        return false;
    }

    // Sends SIGTERM and waits for the end: "exit N", "signal N", or
    // "running" when it did not end within the limit.
    std::string Terminate(std::chrono::milliseconds limit = ExitLimit)
    {
        if (this->pid > 0)
        {
            ::kill(this->pid, SIGTERM);
        }
        return WaitForExit(limit);
    }

    // Waits for the end without a signal; the same answers as Terminate.
    std::string WaitForExit(std::chrono::milliseconds limit = ExitLimit)
    {
        if (this->pid <= 0)
        {
            return "not started";
        }
        const Clock::time_point end = Clock::now() + limit;
        for (;;)
        {
            int status = 0;
            const pid_t ended = ::waitpid(this->pid, &status, WNOHANG);
            if (ended == this->pid)
            {
                this->pid = -1;
                DrainAll();
                return Describe(status);
            }
            if (ended < 0 && errno != EINTR)
            {
                return std::string("waitpid: ") + std::strerror(errno);
            }
            if (Clock::now() >= end)
            {
                return "running";
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    pid_t GetPid() const noexcept { return this->pid; }
    // Standard output without the "ready" line (all of it once the child ended).
    const std::string& GetOutput() const noexcept { return this->stdoutText; }
    // What the child wrote to the errors file so far; empty without one.
    std::string GetErrors() const
    {
        if (this->errorsPath.empty())
        {
            return {};
        }
        std::ifstream in(this->errorsPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    static std::string Describe(int status)
    {
        if (WIFEXITED(status))
        {
            return "exit " + std::to_string(WEXITSTATUS(status));
        }
        if (WIFSIGNALED(status))
        {
            return "signal " + std::to_string(WTERMSIG(status));
        }
        return "status " + std::to_string(status);
    }

    static void CloseAll(std::initializer_list<int> descriptors)
    {
        for (int descriptor : descriptors)
        {
            if (descriptor >= 0)
            {
                ::close(descriptor);
            }
        }
    }

    // Appends what arrives within the time; false at the end of the output or
    // when nothing came.
    static bool ReadSome(int descriptor, std::string& text, int timeout)
    {
        if (descriptor < 0)
        {
            return false;
        }
        pollfd entry{descriptor, POLLIN, 0};
        int ready = 0;
        do
        {
            ready = ::poll(&entry, 1, timeout);
        } while (ready < 0 && errno == EINTR);
        if (ready <= 0)
        {
            return false;
        }
        char buffer[512];
        ssize_t count = 0;
        do
        {
            count = ::read(descriptor, buffer, sizeof buffer);
        } while (count < 0 && errno == EINTR);
        if (count <= 0)
        {
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(count));
        return true;
    }

    // After the end every writer is gone: read the pipe to its end.
    void DrainAll()
    {
        while (ReadSome(this->output, this->stdoutText, 1000))
        {
        }
    }

    std::string errorsPath;
    pid_t pid = -1;
    int output = -1;
    std::string stdoutText;
};

} // namespace Kiv::System::Commons::Tests
