#pragma once

#include "Kiv/BasicString.hpp"

#include <exception>

namespace Kiv
{
class Exception;
}

namespace Kiv::System::Acf::Internal
{

// The outermost frame of a host process: its restart and the reports of its
// own failures, which go to the log at Fatal while the process has a log
// manager and to standard output (without a line end) otherwise.
class Program
{
public:
    Program() = delete;

    // Starts the running executable again as a detached process with the
    // same arguments, each passed unchanged.
    static void StartProcess(int argc, const char* const* argv);

    static void Log(const char* text);
    // The format has one placeholder "{0}".
    static void Log(const char* format, Kiv::BasicString<char>& argument);
    static void Log(const char* format, Kiv::Exception& argument);
    static void Log(const char* format, std::exception& argument);

private:
    static void LogFormatted(const char* format, const String& argument);
};

} // namespace Kiv::System::Acf::Internal
