#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace Kiv::System::Commons::Diagnostics::Logging::Internal
{

// Translates between the system's log levels and the levels of log4cplus
// (plain integers there), and names the custom level CRITICAL for log4cplus.
class LogLevelAdapter
{
public:
    // Both directions of the level mapping, built once when the library is loaded.
    class LogLevelMap
    {
    public:
        LogLevelMap();

        // The log4cplus level of one of the nine levels; any other value raises
        // ArgumentOutOfRangeException instead of reading beyond the table.
        std::int32_t ToLog4cplusLevel(LogLevel level) const;

        // None for a log4cplus level that is none of the nine.
        LogLevel ToLogLevel(std::int32_t log4cplusLevel) const;

    private:
        std::array<std::int32_t, 9> log4cplusLevels;
        std::map<std::int32_t, LogLevel> logLevels;
    };

public:
    // Between Error (40000) and Warning (30000) of log4cplus.
    static constexpr std::int32_t criticalLogLevel = 35000;
    static const String criticalLogLevelName;
    static const LogLevelMap logLevelMap;

public:
    // The level-name hooks of log4cplus's level manager: they make CRITICAL
    // printable by layouts and readable from properties files.
    static const std::string& LogLevelToString(std::int32_t log4cplusLevel);
    static std::int32_t StringToLogLevel(const std::string& text);
};

} // namespace Kiv::System::Commons::Diagnostics::Logging::Internal
