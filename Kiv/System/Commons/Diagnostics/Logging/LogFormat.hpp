#pragma once

#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Internal/LogAdapter.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Log.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"

#include <fmt/format.h>

#include <exception>
#include <memory>
#include <string>

namespace Kiv::System::Commons::Diagnostics::Logging
{

namespace Internal
{

// The message of a log call: the format filled with the arguments. A format
// error raises InvalidFormatException naming the format and the error.
std::string FormatLogMessage(const char* format, fmt::format_args args);

// Logs at Error why a message could not be formatted.
void LogFormatFailure(LogAdapter& adapter, const char* reason);

} // namespace Internal

// The way all code logs:
//
//     LogFormat(log, LogLevel::Info, "Thread '{0}' started with priority {1}", name, priority);
//
// The level is tested first, so a message that is not enabled is never
// formatted. No failure of formatting reaches the caller: it is logged at
// Error and the format text is logged unformatted instead.
template <class... Args>
void LogFormat(Internal::LogAdapter& adapter, LogLevel level, const char* format, const Args&... args)
{
    if (adapter.GetLogLevel() < level)
    {
        return;
    }
    std::string message;
    try
    {
        message = Internal::FormatLogMessage(format, fmt::make_format_args(args...));
    }
    catch (const Kiv::Exception& e)
    {
        Internal::LogFormatFailure(adapter, e.GetMessage().c_str());
        message = format != nullptr ? format : "";
    }
    catch (const std::exception& e)
    {
        Internal::LogFormatFailure(adapter, e.what());
        message = format != nullptr ? format : "";
    }
    catch (...)
    {
        Internal::LogFormatFailure(adapter, "Unknown exception");
        message = format != nullptr ? format : "";
    }
    adapter.Log(level, message);
}

// Logs through the root adapter; dropped while there is none.
template <class... Args>
void LogFormat(LogLevel level, const char* format, const Args&... args)
{
    // The level is tested before the pointer is copied: a copy writes the
    // shared count, a cache line that every logging thread would fight over
    // for each message, enabled or not.
    const Internal::LogAdapter* const peek = Log::rootLogAdapterPtr.get();
    if (peek == nullptr || peek->GetLogLevel() < level)
    {
        return;
    }
    // Held for the call, so that the adapter outlives what logging runs.
    const std::shared_ptr<Internal::LogAdapter> root = Log::rootLogAdapterPtr;
    if (root)
    {
        LogFormat(*root, level, format, args...);
    }
}

} // namespace Kiv::System::Commons::Diagnostics::Logging
