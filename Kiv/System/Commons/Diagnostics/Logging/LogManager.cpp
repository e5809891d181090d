#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"

#include "Kiv/Exception.hpp"
#include "Kiv/TypeName.hpp"
#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Internal/LogLevelAdapter.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Log.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManagerStaticMembers.hpp"

#include <log4cplus/configurator.h>
#include <log4cplus/consoleappender.h>
#include <log4cplus/fileappender.h>
#include <log4cplus/hierarchy.h>
#include <log4cplus/initializer.h>
#include <log4cplus/layout.h>
#include <log4cplus/logger.h>
#include <log4cplus/loglevel.h>

#include <mutex>

namespace Kiv::System::Commons::Diagnostics::Logging
{

namespace
{

constexpr long maxLogFileSize = 16777216; // 16 MiB
constexpr int maxLogFileBackups = 1;

using Internal::LogLevelAdapter;

// log4cplus 2.0 cannot be initialised again once its last Initializer is gone,
// so one Initializer is held for the life of the process; the manager's own
// one then never ends log4cplus, and a manager may be created again after
// Dispose. The custom level is registered with it: log4cplus keeps every
// registered method, and one registration per process is enough.
std::unique_ptr<log4cplus::Initializer> InitializeLog4cplus()
{
    static const log4cplus::Initializer processInitializer;
    static const bool customLevelRegistered = [] {
        log4cplus::LogLevelManager& levelManager = log4cplus::getLogLevelManager();
        levelManager.pushFromStringMethod(&LogLevelAdapter::StringToLogLevel);
        levelManager.pushToStringMethod(&LogLevelAdapter::LogLevelToString);
        return true;
    }();
    static_cast<void>(customLevelRegistered);
    return std::make_unique<log4cplus::Initializer>();
}

void AddAppender(log4cplus::Logger& rootLogger, log4cplus::Appender* appender, const char* name, const char* pattern)
{
    log4cplus::SharedAppenderPtr shared(appender);
    shared->setName(name);
    shared->setLayout(std::make_unique<log4cplus::PatternLayout>(pattern));
    rootLogger.addAppender(shared);
}

} // namespace

LogManager::LogManager()
    : mutex(true), initializer(InitializeLog4cplus())
{
    this->staticMembers = &LogManagerStaticMembers::CreateInstance();
}

LogManager::~LogManager()
{
    this->initializer.reset();
    this->staticMembers = nullptr;
    LogManagerStaticMembers::DisposeInstance();
    this->rootAdapter.reset();
}

void LogManager::Create(const char* propertiesFilePath)
{
    if (propertiesFilePath == nullptr)
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, "propertiesFilePath");
    }
    LogManager& manager = CreateInstance();
    try
    {
        log4cplus::Logger rootLogger = log4cplus::Logger::getRoot();
        log4cplus::PropertyConfigurator configurator(propertiesFilePath, log4cplus::Logger::getDefaultHierarchy(), 0);
        configurator.configure();
        const LogLevel level = LogLevelAdapter::logLevelMap.ToLogLevel(rootLogger.getLogLevel());
        manager.Initialize(level, rootLogger);
    }
    catch (...)
    {
        // A half-made manager would block every later Create.
        Dispose();
        throw;
    }
}

void LogManager::Create(LogLevel level, const char* layoutPattern, bool console, const char* logFilePath)
{
    // Refuses a level outside the table before anything is set up.
    static_cast<void>(LogLevelAdapter::logLevelMap.ToLog4cplusLevel(level));

    LogManager& manager = CreateInstance();
    try
    {
        log4cplus::Logger rootLogger = log4cplus::Logger::getRoot();
        const char* pattern = layoutPattern != nullptr ? layoutPattern : defaultLayoutPattern;
        if (console)
        {
            AddAppender(rootLogger, new log4cplus::ConsoleAppender(false, true), "DefaultConsoleAppender", pattern);
        }
        if (logFilePath != nullptr && *logFilePath != '\0')
        {
            AddAppender(rootLogger,
                new log4cplus::RollingFileAppender(logFilePath, maxLogFileSize, maxLogFileBackups, true, true),
                "DefaultFileAppender", pattern);
        }
        manager.Initialize(level, rootLogger);
    }
    catch (...)
    {
        Dispose();
        throw;
    }
}

void LogManager::Initialize(LogLevel level, log4cplus::Logger& rootLogger)
{
    this->rootAdapter = std::make_shared<Internal::LogAdapter>(rootLogger);
    Log::rootLogAdapterPtr = this->rootAdapter;
    if (level != LogLevel::None)
    {
        this->rootAdapter->SetLogLevel(level);
    }
    else
    {
        // The root adapter is where adapters of level None look up their
        // level: it reports what log4cplus has for the root, which stays
        // unchanged, instead of None, which would drop every such message.
        this->rootAdapter->level.store(LogLevelAdapter::logLevelMap.ToLogLevel(rootLogger.getLogLevel()),
            std::memory_order_relaxed);
    }
    this->hierarchy = &rootLogger.getHierarchy();
}

Internal::LogAdapter LogManager::CreateLogAdapter(const char* loggerName)
{
    if (loggerName == nullptr)
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, "loggerName");
    }
    std::lock_guard<Threading::Mutex> guard(this->mutex);
    const log4cplus::Logger logger = this->GetLoggerInstance(loggerName);
    Internal::LogAdapter adapter(logger);
    const LogLevel ownLevel = LogLevelAdapter::logLevelMap.ToLogLevel(logger.getLogLevel());
    const LogLevel effectiveLevel = LogLevelAdapter::logLevelMap.ToLogLevel(logger.getChainedLogLevel());
    adapter.SetLogLevel(ownLevel != LogLevel::None ? ownLevel : effectiveLevel);
    return adapter;
}

log4cplus::Logger LogManager::GetLoggerInstance(const char* loggerName)
{
    if (loggerName == nullptr)
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, "loggerName");
    }
    std::lock_guard<Threading::Mutex> guard(this->mutex);
    // Before Initialize there is no hierarchy of our own yet; both Create
    // operations use the default one.
    log4cplus::Hierarchy& loggers =
        this->hierarchy != nullptr ? *this->hierarchy : log4cplus::Logger::getDefaultHierarchy();
    return loggers.getInstance(loggerName);
}

void LogManager::AddAppendDelegate(const AppendDelegate& appendDelegate)
{
    std::lock_guard<Threading::Mutex> guard(this->mutex);
    this->staticMembers->GetAppendEvent().Add(appendDelegate);
    this->hasAppendDelegates.store(true, std::memory_order_release);
}

void LogManager::RemoveAppendDelegate(const AppendDelegate& appendDelegate)
{
    std::lock_guard<Threading::Mutex> guard(this->mutex);
    this->staticMembers->GetAppendEvent().Remove(appendDelegate);
    this->hasAppendDelegates.store(!this->staticMembers->GetAppendEvent().IsEmpty(), std::memory_order_release);
}

bool LogManager::HasAppendEvent()
{
    // Every enabled log call asks this; without delegates it must not make all
    // logging threads queue on the manager's mutex.
    if (!this->hasAppendDelegates.load(std::memory_order_acquire))
    {
        return false;
    }
    std::lock_guard<Threading::Mutex> guard(this->mutex);
    return !this->staticMembers->GetAppendEvent().IsEmpty();
}

void LogManager::FireAppendEvent(const LogInfo& logInfo)
{
    std::lock_guard<Threading::Mutex> guard(this->mutex);
    this->staticMembers->GetAppendEvent().Raise(logInfo);
}

void LogManager::AssignAppDomain(Kiv::AppDomain& appDomain)
{
    void* instance = appDomain.FindSingleton(typeid(LogManager));
    if (instance == nullptr)
    {
        throw Kiv::Exception("AppDomain does not contain Singleton of type '{0}'", Kiv::TypeName<LogManager>());
    }
    Log::rootLogAdapterPtr = static_cast<LogManager*>(instance)->rootAdapter;
}

void LogManager::Dispose()
{
    if (!IsCreated())
    {
        return;
    }
    LogManager& manager = GetInstance();
    Log::rootLogAdapterPtr.reset();
    manager.rootAdapter.reset();
    log4cplus::Logger::shutdown();
    if (manager.hierarchy != nullptr)
    {
        manager.hierarchy->shutdown();
    }
    DisposeInstance();
}

} // namespace Kiv::System::Commons::Diagnostics::Logging
