#pragma once

#include <cxxabi.h>

#include <cstdio>
#include <string>

#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

// The cancellation of a thread unwinds with an exception that has no object,
// so the reference of a catch clause for it is bound to null; the
// undefined-behaviour sanitizer must not take that for a fault.
#define KIV_CATCHES_FORCED_UNWIND __attribute__((no_sanitize("null")))

namespace Kiv::System::Commons::Threading::Internal
{

// Reports what a thread could not hand to anyone else: through the class
// logger of T while the process has a log manager, else as one line on
// standard output. Reporting never throws: it runs where an exception would
// end the thread (only a cancellation passes on).
template <class T, class... Args>
KIV_CATCHES_FORCED_UNWIND void LogOrPrint(Diagnostics::Logging::LogLevel level, const std::string& printedLine, const char* format,
                const Args&... args)
{
    try
    {
        if (Diagnostics::Logging::LogManager::IsCreated())
        {
            Diagnostics::Logging::LogFormat(Diagnostics::Logging::Loggable<T>::GetLog(), level, format, args...);
            return;
        }
        const std::string line = printedLine + "\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    }
    catch (abi::__forced_unwind&)
    {
        throw;
    }
    catch (...)
    {
    }
}

// Logs through the class logger of T only; nothing without a log manager.
template <class T, class... Args>
KIV_CATCHES_FORCED_UNWIND void LogOnly(Diagnostics::Logging::LogLevel level, const char* format, const Args&... args)
{
    try
    {
        if (Diagnostics::Logging::LogManager::IsCreated())
        {
            Diagnostics::Logging::LogFormat(Diagnostics::Logging::Loggable<T>::GetLog(), level, format, args...);
        }
    }
    catch (abi::__forced_unwind&)
    {
        throw;
    }
    catch (...)
    {
    }
}

} // namespace Kiv::System::Commons::Threading::Internal
