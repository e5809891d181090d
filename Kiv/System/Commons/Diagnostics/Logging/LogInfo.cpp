#include "Kiv/System/Commons/Diagnostics/Logging/LogInfo.hpp"

#include "Kiv/System/Commons/Diagnostics/Logging/Internal/LogLevelAdapter.hpp"

#include <log4cplus/spi/loggingevent.h>

#include <chrono>

namespace Kiv::System::Commons::Diagnostics::Logging
{

LogInfo::LogInfo(const log4cplus::spi::InternalLoggingEvent& event) noexcept
    : event(event)
{
}

DateTime LogInfo::GetTimestamp() const
{
    const auto microseconds =
        std::chrono::duration_cast<std::chrono::microseconds>(this->event.getTimestamp().time_since_epoch());
    return DateTime::FromUnixTimeMicroseconds(microseconds.count());
}

const std::string& LogInfo::GetLoggerName() const
{
    return this->event.getLoggerName();
}

const std::string& LogInfo::GetMessage() const
{
    return this->event.getMessage();
}

LogLevel LogInfo::GetSeverity() const
{
    return Internal::LogLevelAdapter::logLevelMap.ToLogLevel(this->event.getLogLevel());
}

} // namespace Kiv::System::Commons::Diagnostics::Logging
