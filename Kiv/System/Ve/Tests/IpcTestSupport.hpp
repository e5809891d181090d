#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"

namespace Kiv::System::Ve::Tests
{

// A POSIX object name ("/..." with no further "/") that no other test run
// uses.
inline Kiv::String UniqueIpcName(const char* kind)
{
    static std::atomic<std::uint32_t> counter{0};
    return Kiv::String("/kiv-ve-" + std::string(kind) + "-" + std::to_string(::getpid()) + "-" +
                       std::to_string(++counter));
}

// The message of the exception of class E (or a class derived from it) that
// action throws, or a text saying what happened instead, so a failing check
// shows the difference.
template <class E, class Action>
std::string ThrownMessage(Action&& action)
{
    try
    {
        action();
    }
    catch (const Kiv::Exception& e)
    {
        const std::string message = e.GetMessage().c_str();
        return dynamic_cast<const E*>(&e) != nullptr ? message : "<other exception> " + message;
    }
    return "<no exception>";
}

inline std::string Octal(unsigned value)
{
    std::ostringstream text;
    text << "0" << std::oct << value;
    return text.str();
}

// Sets the process's umask for one scope.
class UmaskScope
{
public:
    explicit UmaskScope(mode_t mask) : previous(::umask(mask)) {}
    ~UmaskScope()
    {
        ::umask(previous);
    }
    UmaskScope(const UmaskScope&) = delete;
    UmaskScope& operator=(const UmaskScope&) = delete;

private:
    mode_t previous;
};

// A one-way signal between two processes: a pipe made before fork.
class ProcessSignal
{
public:
    ProcessSignal()
    {
        if (::pipe(ends) != 0)
        {
            ends[0] = ends[1] = -1;
        }
    }
    ~ProcessSignal()
    {
        for (int end : ends)
        {
            if (end >= 0)
            {
                ::close(end);
            }
        }
    }
    ProcessSignal(const ProcessSignal&) = delete;
    ProcessSignal& operator=(const ProcessSignal&) = delete;

    void Post()
    {
        const char byte = 1;
        [[maybe_unused]] ssize_t written = ::write(ends[1], &byte, 1);
    }

    // False when nothing was posted within timeout.
    bool WaitFor(std::chrono::milliseconds timeout)
    {
        pollfd readEnd{ends[0], POLLIN, 0};
        if (::poll(&readEnd, 1, static_cast<int>(timeout.count())) != 1)
        {
            return false;
        }
        char byte = 0;
        return ::read(ends[0], &byte, 1) == 1;
    }

private:
    int ends[2] = {-1, -1};
};

// Runs body in a forked child process that ends with _exit(body()), so the
// child runs no destructors, atexit handlers or test-framework code of the
// parent. A body that throws ends with 98.
class ChildProcess
{
public:
    static constexpr int DidNotEnd = -1;
    static constexpr int Killed = -2;

    explicit ChildProcess(const std::function<int()>& body)
    {
        pid = ::fork();
        if (pid == 0)
        {
            int code = 98;
            try
            {
                code = body();
            }
            catch (...)
            {
            }
            ::_exit(code);
        }
    }

    ~ChildProcess()
    {
        if (pid > 0 && !reaped)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool IsStarted() const
    {
        return pid > 0;
    }

    // The child's exit code; DidNotEnd (and the child is killed) when it did
    // not end within timeout, Killed when a signal ended it.
    int Wait(std::chrono::milliseconds timeout = std::chrono::milliseconds(60000))
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (true)
        {
            int status = 0;
            const pid_t result = ::waitpid(pid, &status, WNOHANG);
            if (result == pid)
            {
                reaped = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : Killed;
            }
            if (result < 0 || std::chrono::steady_clock::now() >= end)
            {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
                reaped = true;
                return DidNotEnd;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

private:
    pid_t pid = -1;
    bool reaped = false;
};

} // namespace Kiv::System::Ve::Tests
