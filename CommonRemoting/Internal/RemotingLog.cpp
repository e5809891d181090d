#include "CommonRemoting/Internal/RemotingLog.hpp"

#include "Kiv/System/Commons/Diagnostics/Logging/Internal/LogAdapter.hpp"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>

namespace CommonRemoting::Internal
{

namespace
{
using Kiv::System::Commons::Diagnostics::Logging::Internal::LogAdapter;

// Set once during the single-threaded set-up of the library and cleared at its
// disposal; readers only load it.
std::atomic<LogAdapter*> logger{nullptr};
} // namespace

void RemotingLog::Setup()
{
    if (logger.load() != nullptr)
    {
        return;
    }
    auto* adapter = new LogAdapter();
    adapter->EnsureInitialized("CommonRemoting");
    logger.store(adapter);
}

void RemotingLog::Dispose()
{
    delete logger.exchange(nullptr);
}

bool RemotingLog::IsEnabled(LogLevel level)
{
    LogAdapter* adapter = logger.load();
    return adapter != nullptr && adapter->GetLogLevel() >= level;
}

void RemotingLog::Write(LogLevel level, const char* format, ...)
{
    LogAdapter* adapter = logger.load();
    if (adapter == nullptr || adapter->GetLogLevel() < level)
    {
        return;
    }
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    adapter->Log(level, std::string(line));
}

} // namespace CommonRemoting::Internal
