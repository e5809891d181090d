#include "Kiv/System/Commons/Diagnostics/Logging/Internal/LogLevelAdapter.hpp"

#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"

#include <log4cplus/loglevel.h>

namespace Kiv::System::Commons::Diagnostics::Logging::Internal
{

const String LogLevelAdapter::criticalLogLevelName("CRITICAL");
const LogLevelAdapter::LogLevelMap LogLevelAdapter::logLevelMap;

LogLevelAdapter::LogLevelMap::LogLevelMap()
    : log4cplusLevels{
          log4cplus::NOT_SET_LOG_LEVEL, // None
          log4cplus::OFF_LOG_LEVEL,     // Off
          log4cplus::FATAL_LOG_LEVEL,   // Fatal
          log4cplus::ERROR_LOG_LEVEL,   // Error
          criticalLogLevel,             // Critical
          log4cplus::WARN_LOG_LEVEL,    // Warning
          log4cplus::INFO_LOG_LEVEL,    // Info
          log4cplus::DEBUG_LOG_LEVEL,   // Debug
          log4cplus::TRACE_LOG_LEVEL,   // Trace
      }
{
    for (std::size_t level = 0; level < this->log4cplusLevels.size(); ++level)
    {
        this->logLevels.emplace(this->log4cplusLevels[level], static_cast<LogLevel>(level));
    }
}

std::int32_t LogLevelAdapter::LogLevelMap::ToLog4cplusLevel(LogLevel level) const
{
    const auto index = static_cast<std::int32_t>(level);
    if (index < 0 || index >= static_cast<std::int32_t>(this->log4cplusLevels.size()))
    {
        throw ArgumentOutOfRangeException(ArgumentOutOfRangeException::defaultMessage, "level", index);
    }
    return this->log4cplusLevels[static_cast<std::size_t>(index)];
}

LogLevel LogLevelAdapter::LogLevelMap::ToLogLevel(std::int32_t log4cplusLevel) const
{
    const auto position = this->logLevels.find(log4cplusLevel);
    return position != this->logLevels.end() ? position->second : LogLevel::None;
}

const std::string& LogLevelAdapter::LogLevelToString(std::int32_t log4cplusLevel)
{
    return log4cplusLevel == criticalLogLevel ? criticalLogLevelName.GetStdString() : String::Empty.GetStdString();
}

std::int32_t LogLevelAdapter::StringToLogLevel(const std::string& text)
{
    return text == criticalLogLevelName.GetStdString() ? criticalLogLevel : log4cplus::NOT_SET_LOG_LEVEL;
}

} // namespace Kiv::System::Commons::Diagnostics::Logging::Internal
