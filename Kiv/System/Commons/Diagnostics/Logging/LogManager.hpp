#pragma once

#include <atomic>

#include "Kiv/AppDomain.hpp"
#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/delegate.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Internal/LogAdapter.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogInfo.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"
#include "Kiv/System/Commons/Threading/Mutex.hpp"

#include <memory>

namespace log4cplus
{
class Hierarchy;
class Initializer;
class Logger;
} // namespace log4cplus

namespace Kiv::System::Commons::Diagnostics::Logging
{

class LogManagerStaticMembers;

// Sets up log4cplus for the process, makes log adapters by logger name and
// lets subscribers see every emitted message (the append event). One per
// process, in the AppDomain; the host creates it at start and disposes it at
// the end, while no other thread logs.
//
// Locking: the recursive mutex guards adapter creation, the binding of class
// loggers and the append event; append delegates run under it. It is
// recursive because binding a class logger creates an adapter under it.
// The root adapter and the hierarchy are written only by Create and Dispose.
class LogManager : public Kiv::AppDomainSingleton<LogManager>
{
public:
    using AppendDelegate = Kiv::delegate<void(const LogInfo&)>;

    // Day.month.two-digit year, time with milliseconds, the last component of
    // the logger name in 25 characters, the level in 7, the message.
    static constexpr const char* defaultLayoutPattern = "%d{%d.%m.%y %H:%M:%S.%q} %-25c{1} %-7p - %m%n";

public:
    // Configures log4cplus from a properties file; the root adapter takes the
    // root level the file gives.
    static void Create(const char* propertiesFilePath);

    // Configures log4cplus programmatically: a console appender
    // "DefaultConsoleAppender" when console is set, a rolling file appender
    // "DefaultFileAppender" (16 MiB, one backup) when a file path is given.
    // A null pattern means defaultLayoutPattern; level None keeps log4cplus's
    // root level.
    static void Create(LogLevel level, const char* layoutPattern, bool console, const char* logFilePath);

    // Points Log::rootLogAdapterPtr at the root adapter of the log manager of
    // the given AppDomain.
    static void AssignAppDomain(Kiv::AppDomain& appDomain);

    // Ends logging for the process; nothing happens without a log manager.
    // Afterwards a new one may be created.
    static void Dispose();

public:
    // Releases the initializer, the append event and the root adapter; the
    // AppDomain's DisposeInstance calls it (through Dispose).
    ~LogManager();

    // Binds the manager to the root logger; called by both Create operations.
    void Initialize(LogLevel level, log4cplus::Logger& rootLogger);

    // The adapter of that logger name, carrying the level log4cplus gives the
    // name now (its own, else the inherited one) as its explicit level.
    Internal::LogAdapter CreateLogAdapter(const char* loggerName);

    log4cplus::Logger GetLoggerInstance(const char* loggerName);

    // Refuses empty and lambda delegates with Kiv::Exception.
    void AddAppendDelegate(const AppendDelegate& appendDelegate);
    // Removes every entry equal to the delegate.
    void RemoveAppendDelegate(const AppendDelegate& appendDelegate);
    bool HasAppendEvent();
    // Newest delegate first; an exception of a delegate reaches the caller.
    void FireAppendEvent(const LogInfo& logInfo);

private:
    friend class Kiv::AppDomainSingleton<LogManager>;
    friend class Internal::LogAdapter;

    LogManager();

    LogManager(const LogManager&) = delete;
    LogManager& operator=(const LogManager&) = delete;

private:
    Threading::Mutex mutex;
    std::shared_ptr<Internal::LogAdapter> rootAdapter;
    log4cplus::Hierarchy* hierarchy = nullptr;
    std::unique_ptr<log4cplus::Initializer> initializer;
    // Lives exactly as long as this manager: made by the constructor and
    // removed by the destructor.
    LogManagerStaticMembers* staticMembers = nullptr;
    // Mirrors whether the append event has delegates; written under the mutex.
    std::atomic<bool> hasAppendDelegates{false};
};

} // namespace Kiv::System::Commons::Diagnostics::Logging
