#include "Kiv/System/Commons/Tests/RuntimeProbes/LoggerProbe.hpp"

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

namespace
{
using Logger = Kiv::System::Commons::Diagnostics::Logging::Loggable<KivLoggerProbe::SharedLoggingClass>;
using Kiv::System::Commons::Diagnostics::Logging::LogLevel;
} // namespace

extern "C"
{

const char* KivLoggerProbeLibraryName()
{
    return KIV_LOGGER_PROBE_NAME;
}

void* KivLoggerProbeClassLogger()
{
    return &Logger::log;
}

void KivLoggerProbeSetLevel(int level)
{
    // Before binding only the stored level changes; there is no log4cplus
    // logger yet.
    Logger::log.SetLogLevel(static_cast<LogLevel>(level));
}

int KivLoggerProbeGetLevel()
{
    return static_cast<int>(Logger::log.GetLogLevel());
}

const void* KivLoggerProbeEmptyString()
{
    return &Kiv::String::Empty;
}

} // extern "C"
