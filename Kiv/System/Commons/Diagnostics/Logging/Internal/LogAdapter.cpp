#include "Kiv/System/Commons/Diagnostics/Logging/Internal/LogAdapter.hpp"

#include "Kiv/System/Commons/Diagnostics/Logging/Internal/LogLevelAdapter.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Log.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogInfo.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"

#include <log4cplus/logger.h>
#include <log4cplus/spi/loggingevent.h>

#include <mutex>

namespace Kiv::System::Commons::Diagnostics::Logging::Internal
{

namespace
{

// Set while this thread runs the append delegates: a delegate that logs
// itself must not be handed its own message again, or it would recurse
// without end.
thread_local bool firingAppendEvent = false;

class FiringAppendEventScope
{
public:
    FiringAppendEventScope() noexcept
    {
        firingAppendEvent = true;
    }
    ~FiringAppendEventScope()
    {
        firingAppendEvent = false;
    }
    FiringAppendEventScope(const FiringAppendEventScope&) = delete;
    FiringAppendEventScope& operator=(const FiringAppendEventScope&) = delete;
};

} // namespace

LogAdapter::LogAdapter() noexcept
    : level(LogLevel::Info), initialized(false)
{
}

LogAdapter::LogAdapter(const log4cplus::Logger& logger)
    : level(LogLevel::None), logger(std::make_shared<log4cplus::Logger>(logger)), initialized(true)
{
}

LogAdapter::LogAdapter(log4cplus::Logger&& logger)
    : level(LogLevel::None), logger(std::make_shared<log4cplus::Logger>(std::move(logger))), initialized(true)
{
}

LogAdapter::LogAdapter(LogAdapter&& other) noexcept
    : level(other.level.load(std::memory_order_relaxed)),
      logger(std::move(other.logger)),
      initialized(other.initialized.exchange(false))
{
}

LogAdapter::~LogAdapter() = default;

void LogAdapter::Initialize(const log4cplus::Logger& logger)
{
    this->logger = std::make_shared<log4cplus::Logger>(logger);
    this->initialized.store(true, std::memory_order_release);
}

void LogAdapter::Initialize(log4cplus::Logger&& logger)
{
    this->logger = std::make_shared<log4cplus::Logger>(std::move(logger));
    this->initialized.store(true, std::memory_order_release);
}

void LogAdapter::SetLogLevel(LogLevel level)
{
    const std::int32_t log4cplusLevel = LogLevelAdapter::logLevelMap.ToLog4cplusLevel(level);
    this->level.store(level, std::memory_order_relaxed);
    if (this->IsInitialized() && this->logger)
    {
        this->logger->setLogLevel(log4cplusLevel);
    }
}

LogLevel LogAdapter::GetLogLevel() const
{
    const LogLevel own = this->GetOwnLogLevel();
    if (own != LogLevel::None)
    {
        return own;
    }
    const auto& rootAdapter = GetLogManager().rootAdapter;
    // A manager that is not initialised (or is being disposed) has no root
    // adapter yet: nothing is enabled then.
    return rootAdapter ? rootAdapter->GetOwnLogLevel() : LogLevel::None;
}

std::string LogAdapter::GetLoggerName() const
{
    if (!this->IsInitialized() || !this->logger)
    {
        return std::string();
    }
    return this->logger->getName();
}

LogManager& LogAdapter::GetLogManager()
{
    // Looked up on every call rather than kept: a kept reference would dangle
    // once the manager is disposed and another one created.
    return LogManager::GetInstance();
}

void LogAdapter::Log(LogLevel level, const std::string& message)
{
    const std::int32_t log4cplusLevel = LogLevelAdapter::logLevelMap.ToLog4cplusLevel(level);
    if (!this->IsInitialized() || !this->logger)
    {
        const std::shared_ptr<LogAdapter> root = Logging::Log::rootLogAdapterPtr;
        if (root && root.get() != this)
        {
            root->Log(level, message);
        }
        return;
    }

    log4cplus::spi::InternalLoggingEvent event(this->logger->getName(), log4cplusLevel, message, nullptr, 0, nullptr);
    this->logger->log(event);

    if (firingAppendEvent || !LogManager::IsCreated())
    {
        return;
    }
    LogManager& manager = LogManager::GetInstance();
    if (manager.HasAppendEvent())
    {
        FiringAppendEventScope scope;
        manager.FireAppendEvent(LogInfo(event));
    }
}

void LogAdapter::EnsureInitialized(const String& loggerName)
{
    if (this->IsInitialized())
    {
        return;
    }
    LogManager& manager = GetLogManager();
    std::lock_guard<Threading::Mutex> guard(manager.mutex);
    if (this->IsInitialized())
    {
        return;
    }
    LogAdapter created = manager.CreateLogAdapter(loggerName.c_str());
    this->level.store(created.GetOwnLogLevel(), std::memory_order_relaxed);
    this->logger = std::move(created.logger);
    this->initialized.store(true, std::memory_order_release);
}

} // namespace Kiv::System::Commons::Diagnostics::Logging::Internal
