#include "CommonRemoting/Internal/RemotingLog.hpp"

#include "CommonRemoting/RemotingLogger.hpp"
#include "Kiv/Singleton.hpp"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace CommonRemoting::Internal
{

namespace
{
// The instance pointer is set and cleared by the single-threaded set-up and
// tear-down of the library, while no remoting thread runs; the others only read it.
RemotingLogger* Logger() noexcept
{
    return Kiv::Singleton<RemotingLogger>::pInstance;
}
} // namespace

bool RemotingLog::IsEnabled(LogLevel level)
{
    RemotingLogger* logger = Logger();
    return logger != nullptr && logger->GetLogLevel() >= level;
}

void RemotingLog::Write(LogLevel level, const char* format, ...)
{
    RemotingLogger* logger = Logger();
    if (logger == nullptr || logger->GetLogLevel() < level)
    {
        return;
    }
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string line;
    if (length > 0)
    {
        line.resize(static_cast<std::size_t>(length));
        std::vsnprintf(line.data(), line.size() + 1, format, args);
    }
    va_end(args);
    logger->Log(level, line);
}

} // namespace CommonRemoting::Internal
