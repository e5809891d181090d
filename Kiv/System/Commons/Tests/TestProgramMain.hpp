#pragma once

#include "Kiv/Exception.hpp"

#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace Kiv::System::Commons::Tests
{

// Exit codes of a test-only program that serves until it is stopped (see
// RunTestProgram); TestProgramProcess reads them as "exit N".
constexpr int TestProgramStopped = 0;
constexpr int TestProgramFailed = 1;
constexpr int TestProgramBadArguments = 2;

// Until SIGTERM or SIGINT arrives; both are blocked in every thread.
inline void WaitForStopSignal(const char* program, const sigset_t& stopSignals)
{
    for (;;)
    {
        int signal = 0;
        const int result = ::sigwait(&stopSignals, &signal);
        if (result == 0)
        {
            return;
        }
        if (result != EINTR)
        {
            std::fprintf(stderr, "%s: sigwait failed: %s\n", program, std::strerror(result));
            return;
        }
    }
}

// The main function of a test-only program that serves until SIGTERM or
// SIGINT. Options::Parse(argc, argv, options, error) reads the arguments; bad
// ones end the program with TestProgramBadArguments after the error and
// Options::Usage() on standard error. serve(options, stopSignals) then runs
// (WaitForStopSignal waits for the end) and its result is the exit code; an
// exception ends the program with TestProgramFailed after its text on
// standard error. Every line on standard error begins with "<program>: ".
//
// The stop signals are blocked before any thread exists, so every thread
// inherits the mask and the signals reach only the sigwait of the main
// thread: no handler runs. The program also ends (as on SIGTERM) when the
// thread that started it ends, so that a test process that dies cannot leave
// it behind.
template <typename Options, typename Serve>
int RunTestProgram(const char* program, int argc, char** argv, Serve serve)
{
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    const int masked = ::pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    if (masked != 0)
    {
        std::fprintf(stderr, "%s: could not block the stop signals: %s\n", program, std::strerror(masked));
        return TestProgramFailed;
    }
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);

    Options options;
    std::string error;
    if (!Options::Parse(argc, argv, options, error))
    {
        std::fprintf(stderr, "%s: %s\n%s", program, error.c_str(), Options::Usage());
        return TestProgramBadArguments;
    }
    try
    {
        const int code = serve(options, stopSignals);
        std::fflush(stdout);
        return code;
    }
    catch (const Kiv::Exception& exception)
    {
        std::fprintf(stderr, "%s: %s\n", program, exception.ToString().c_str());
    }
    catch (const std::exception& exception)
    {
        std::fprintf(stderr, "%s: %s\n", program, exception.what());
    }
    catch (...)
    {
        std::fprintf(stderr, "%s: unknown exception\n", program);
    }
    return TestProgramFailed;
}

} // namespace Kiv::System::Commons::Tests
