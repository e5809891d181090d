#pragma once

#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"

namespace CommonRemoting::Internal
{

// Writes the library's lines through its one logger, "CommonRemoting"
// (RemotingLogger). It exists only between RemotingPlatformFactory::Setup and
// Dispose; before and after, log calls do nothing. A line is formatted only
// when the logger's level admits it.
class RemotingLog
{
public:
    using LogLevel = Kiv::System::Commons::Diagnostics::Logging::LogLevel;

    static bool IsEnabled(LogLevel level);

    // printf-style format, as every line of the library uses.
    [[gnu::format(printf, 2, 3)]] static void Write(LogLevel level, const char* format, ...);
};

} // namespace CommonRemoting::Internal
