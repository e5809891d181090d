#pragma once

#include "Kiv/DateTime.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"

#include <string>

namespace log4cplus::spi
{
class InternalLoggingEvent;
}

namespace Kiv::System::Commons::Diagnostics::Logging
{

// A read-only view of one log event for the append delegates. It refers to
// the event and is valid only during the delegate call.
class LogInfo
{
public:
    explicit LogInfo(const log4cplus::spi::InternalLoggingEvent& event) noexcept;

    LogInfo(const LogInfo&) = default;
    LogInfo& operator=(const LogInfo&) = delete;

    // The event's time, from its time stamp in microseconds since 1970.
    DateTime GetTimestamp() const;
    const std::string& GetLoggerName() const;
    const std::string& GetMessage() const;
    // None for a log4cplus level that is none of the system's levels.
    LogLevel GetSeverity() const;

private:
    const log4cplus::spi::InternalLoggingEvent& event;
};

} // namespace Kiv::System::Commons::Diagnostics::Logging
