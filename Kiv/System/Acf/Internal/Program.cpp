#include "Kiv/System/Acf/Internal/Program.hpp"

#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Internal/LogAdapter.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Log.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/Runtime/Process.hpp"

#include <iostream>

namespace Kiv::System::Acf::Internal
{

using Commons::Diagnostics::Logging::LogLevel;
using Commons::Diagnostics::Logging::LogManager;

namespace
{

bool LogChannelIsUp()
{
    return Kiv::Singleton<Kiv::AppDomain>::pInstance != nullptr && LogManager::IsCreated();
}

void WriteFatal(const std::string& text)
{
    const auto root = Commons::Diagnostics::Logging::Log::rootLogAdapterPtr;
    if (root && root->GetLogLevel() > LogLevel::Off)
    {
        root->Log(LogLevel::Fatal, text);
    }
}

} // namespace

void Program::StartProcess(int argc, const char* const* argv)
{
    Commons::Runtime::Process::ArgumentList arguments;
    String argumentText;
    for (int index = 1; index < argc; ++index)
    {
        arguments.emplace_back(argv[index]);
        argumentText += argv[index];
        argumentText += " ";
    }
    const String path = Commons::Runtime::Process::GetCurrentFileName();
    const String message =
        String::Format("Starting Tolvane process, Executable Path = {0}, args = {1}...", path, argumentText);
    Log(message.CStr());
    // An argument vector: an argument with blanks (a settings path) reaches
    // the new process unchanged.
    Commons::Runtime::Process process;
    process.StartDaemon(String(), path, arguments);
}

void Program::Log(const char* text)
{
    if (LogChannelIsUp())
    {
        WriteFatal(text != nullptr ? text : "");
        return;
    }
    std::cout << (text != nullptr ? text : "") << std::flush;
}

void Program::Log(const char* format, Kiv::BasicString<char>& argument)
{
    LogFormatted(format, argument);
}

void Program::Log(const char* format, Kiv::Exception& argument)
{
    LogFormatted(format, argument.ToString());
}

void Program::Log(const char* format, std::exception& argument)
{
    LogFormatted(format, String(argument.what()));
}

void Program::LogFormatted(const char* format, const String& argument)
{
    const String message = String::Format(format, argument);
    if (LogChannelIsUp())
    {
        WriteFatal(message.GetStdString());
        return;
    }
    std::cout << message << std::flush;
}

} // namespace Kiv::System::Acf::Internal
