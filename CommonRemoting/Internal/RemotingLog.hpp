#pragma once

#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"

namespace CommonRemoting::Internal
{

// The library's one logger, "CommonRemoting". It exists only between Setup and
// Dispose of the library; before and after, log calls do nothing. A line is
// formatted only when the logger's level admits it.
class RemotingLog
{
public:
    using LogLevel = Kiv::System::Commons::Diagnostics::Logging::LogLevel;

    static void Setup();
    static void Dispose();
    static bool IsEnabled(LogLevel level);

    // printf-style format, as every line of the library uses.
    [[gnu::format(printf, 2, 3)]] static void Write(LogLevel level, const char* format, ...);
};

} // namespace CommonRemoting::Internal
