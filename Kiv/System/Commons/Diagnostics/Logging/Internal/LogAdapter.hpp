#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"

#include <atomic>
#include <memory>
#include <string>

namespace log4cplus
{
class Logger;
}

namespace Kiv::System::Commons::Diagnostics::Logging
{
class LogManager;
} // namespace Kiv::System::Commons::Diagnostics::Logging

namespace Kiv::System::Commons::Diagnostics::Logging::Internal
{

// A log level of the system's scale over one log4cplus logger. Every class
// that logs owns one as its class logger (Loggable<T>::log); the log manager
// makes the others by logger name.
//
// A class logger starts unbound (level Info, no logger) and is bound once, by
// EnsureInitialized, under the log manager's mutex. The bound flag is set
// after level and logger are in place, so whoever sees it set sees a bound
// adapter; the logger is not changed afterwards. The level is an atomic of
// its own, since any thread reads it before every message.
class LogAdapter
{
public:
    // An unbound class logger.
    LogAdapter() noexcept;
    // Level None over a copy of the logger.
    explicit LogAdapter(const log4cplus::Logger& logger);
    explicit LogAdapter(log4cplus::Logger&& logger);
    // Takes level, logger and text of the other adapter; for handing adapters
    // out by value before anyone else can see them.
    LogAdapter(LogAdapter&& other) noexcept;
    ~LogAdapter();

    LogAdapter(const LogAdapter&) = delete;
    LogAdapter& operator=(const LogAdapter&) = delete;
    LogAdapter& operator=(LogAdapter&&) = delete;

    // Replaces the logger. Setup only: no other thread may log through this
    // adapter meanwhile.
    void Initialize(const log4cplus::Logger& logger);
    void Initialize(log4cplus::Logger&& logger);

    // Also sets the log4cplus logger's own level; None lets it inherit from its
    // parent. A value outside the nine levels raises ArgumentOutOfRangeException.
    void SetLogLevel(LogLevel level);

    // The stored level, or for None that of the log manager's root adapter
    // (one step). Raises the singleton errors when no log manager exists.
    LogLevel GetLogLevel() const;

    // The log4cplus logger's name; empty while unbound.
    std::string GetLoggerName() const;

    // The process's log manager; raises the singleton errors when none exists.
    static LogManager& GetLogManager();

    // Emits a finished message without testing the level (the caller did).
    // A class logger that is not bound yet hands the message to the root
    // adapter, so it is not lost.
    void Log(LogLevel level, const std::string& message);

    // Binds a class logger to the logger of that name on first use.
    void EnsureInitialized(const String& loggerName);

    bool IsInitialized() const noexcept
    {
        return this->initialized.load(std::memory_order_acquire);
    }

private:
    friend class Kiv::System::Commons::Diagnostics::Logging::LogManager;

    // Stored level, no inheritance.
    LogLevel GetOwnLogLevel() const noexcept
    {
        return this->level.load(std::memory_order_relaxed);
    }

private:
    std::atomic<LogLevel> level;
    std::shared_ptr<log4cplus::Logger> logger;
    std::atomic<bool> initialized;
};

} // namespace Kiv::System::Commons::Diagnostics::Logging::Internal
