// The log manager: log4cplus set up from a properties file or programmatically,
// adapters by logger name, the append event and the manager's lifetime.
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"

#include "Kiv/AppDomain.hpp"
#include "Kiv/DateTime.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Internal/LogAdapter.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Log.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogInfo.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

#include <gtest/gtest.h>
#include <log4cplus/appender.h>
#include <log4cplus/fileappender.h>
#include <log4cplus/logger.h>
#include <log4cplus/loglevel.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Kiv::System::Commons::Diagnostics::Logging::Tests
{
namespace
{

class LogManagerTest : public LogManagerTestBase
{
protected:
    static std::vector<std::string> RootAppenderNames()
    {
        std::vector<std::string> names;
        for (const auto& appender : log4cplus::Logger::getRoot().getAllAppenders())
        {
            names.push_back(appender->getName());
        }
        return names;
    }

    // True when text starts with "dd.mm.yy HH:MM:SS.mmm ", the date and time of
    // the default layout.
    static bool StartsWithTimestamp(const std::string& text)
    {
        const std::string shape = "00.00.00 00:00:00.000 ";
        if (text.size() < shape.size())
        {
            return false;
        }
        for (std::size_t i = 0; i < shape.size(); ++i)
        {
            const bool digitExpected = shape[i] == '0';
            if (digitExpected ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != shape[i])
            {
                return false;
            }
        }
        return true;
    }
};

TEST_F(LogManagerTest, ConsoleOnlyGivesTheDefaultConsoleAppender)
{
    LogManager::Create(LogLevel::Info, nullptr, true, nullptr);
    EXPECT_EQ(std::vector<std::string>{"DefaultConsoleAppender"}, RootAppenderNames());
    EXPECT_EQ(log4cplus::INFO_LOG_LEVEL, log4cplus::Logger::getRoot().getLogLevel());
    ASSERT_TRUE(Log::rootLogAdapterPtr);
    EXPECT_EQ(LogLevel::Info, Log::rootLogAdapterPtr->GetLogLevel());
}

TEST_F(LogManagerTest, AnEmptyFileNameGivesNoFileAppender)
{
    LogManager::Create(LogLevel::Warning, nullptr, false, "");
    EXPECT_TRUE(RootAppenderNames().empty());
    EXPECT_EQ(log4cplus::WARN_LOG_LEVEL, log4cplus::Logger::getRoot().getLogLevel());
}

TEST_F(LogManagerTest, TheFileAppenderWritesTheDefaultLayout)
{
    const auto file = this->folder / "logs" / "app" / "Kiv.System.Application.log";
    LogManager::Create(LogLevel::Info, nullptr, false, file.c_str());
    EXPECT_EQ(std::vector<std::string>{"DefaultFileAppender"}, RootAppenderNames());

    Internal::LogAdapter adapter = LogManager::GetInstance().CreateLogAdapter("Kiv.System.Commons.Layout");
    LogFormat(adapter, LogLevel::Warning, "first {0}", 1);
    LogFormat(adapter, LogLevel::Critical, "second");
    LogFormat(adapter, LogLevel::Debug, "hidden");
    Internal::LogAdapter longName = LogManager::GetInstance().CreateLogAdapter("Kiv.AVeryLongLastComponentOfALoggerName");
    LogFormat(longName, LogLevel::Info, "third");

    const auto lines = ReadLines(file);
    const std::vector<std::string> expected{
        "Layout                    WARN    - first 1",
        "Layout                    CRITICAL - second",
        "AVeryLongLastComponentOfALoggerName INFO    - third",
    };
    ASSERT_EQ(expected.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        EXPECT_TRUE(StartsWithTimestamp(lines[i])) << lines[i];
        EXPECT_EQ(expected[i], lines[i].substr(22)) << lines[i];
    }
}

TEST_F(LogManagerTest, AGivenPatternReplacesTheDefaultLayout)
{
    const auto file = this->folder / "pattern.log";
    LogManager::Create(LogLevel::Debug, "%p|%c|%m%n", false, file.c_str());
    Internal::LogAdapter adapter = LogManager::GetInstance().CreateLogAdapter("A.B.C");
    LogFormat(adapter, LogLevel::Debug, "{0}-{1}", "x", 2);
    EXPECT_EQ("DEBUG|A.B.C|x-2\n", ReadFile(file));
}

TEST_F(LogManagerTest, CreatingWithLevelNoneKeepsTheRootLevelOfLog4cplus)
{
    LogManager::Create(LogLevel::Warning, nullptr, false, nullptr);
    LogManager::Dispose();
    LogManager::Create(LogLevel::None, nullptr, false, nullptr);
    EXPECT_EQ(log4cplus::WARN_LOG_LEVEL, log4cplus::Logger::getRoot().getLogLevel());
    // Regression: the root adapter reported None, so that every message of the
    // root and of adapters inheriting from it was dropped.
    ASSERT_TRUE(Log::rootLogAdapterPtr);
    EXPECT_EQ(LogLevel::Warning, Log::rootLogAdapterPtr->GetLogLevel());
    auto recorder = AddRecorder();
    LogFormat(LogLevel::Warning, "kept");
    LogFormat(LogLevel::Info, "dropped");
    EXPECT_EQ(std::vector<std::string>{"kept"}, recorder->GetMessages());
}

TEST_F(LogManagerTest, AdaptersTakeTheirOwnLevelOrTheInheritedOne)
{
    LogManager::Create(LogLevel::Warning, nullptr, false, nullptr);
    log4cplus::Logger::getInstance("LoggingTests.Levels.Chatty").setLogLevel(log4cplus::TRACE_LOG_LEVEL);
    struct Case
    {
        const char* name;
        LogLevel level;
        int log4cplusLevel;
    };
    const Case cases[] = {
        {"LoggingTests.Levels.Chatty", LogLevel::Trace, log4cplus::TRACE_LOG_LEVEL},
        {"LoggingTests.Levels.Chatty.Child", LogLevel::Trace, log4cplus::TRACE_LOG_LEVEL},
        {"LoggingTests.Levels.Quiet", LogLevel::Warning, log4cplus::WARN_LOG_LEVEL},
    };
    for (const Case& c : cases)
    {
        Internal::LogAdapter adapter = LogManager::GetInstance().CreateLogAdapter(c.name);
        EXPECT_EQ(c.name, adapter.GetLoggerName());
        EXPECT_EQ(c.level, adapter.GetLogLevel()) << c.name;
        // The adapter's level is now the logger's own.
        EXPECT_EQ(c.log4cplusLevel, log4cplus::Logger::getInstance(c.name).getLogLevel()) << c.name;
    }
}

TEST_F(LogManagerTest, APropertiesFileConfiguresLog4cplus)
{
    const auto logFile = this->folder / "properties.log";
    const auto properties = this->folder / "log.properties";
    std::ofstream(properties) << "log4cplus.rootLogger=CRITICAL, File\n"
                                 "log4cplus.logger.LoggingTests.Properties.Verbose=DEBUG\n"
                                 "log4cplus.appender.File=log4cplus::FileAppender\n"
                                 "log4cplus.appender.File.File="
                              << logFile.string()
                              << "\n"
                                 "log4cplus.appender.File.layout=log4cplus::PatternLayout\n"
                                 "log4cplus.appender.File.layout.ConversionPattern=%p %c %m%n\n";
    LogManager::Create(properties.c_str());

    ASSERT_TRUE(Log::rootLogAdapterPtr);
    EXPECT_EQ(LogLevel::Critical, Log::rootLogAdapterPtr->GetLogLevel());
    Internal::LogAdapter verbose = LogManager::GetInstance().CreateLogAdapter("LoggingTests.Properties.Verbose");
    Internal::LogAdapter other = LogManager::GetInstance().CreateLogAdapter("LoggingTests.Properties.Other");
    EXPECT_EQ(LogLevel::Debug, verbose.GetLogLevel());
    EXPECT_EQ(LogLevel::Critical, other.GetLogLevel());

    LogFormat(verbose, LogLevel::Debug, "verbose {0}", 1);
    LogFormat(other, LogLevel::Warning, "other {0}", 2);
    LogFormat(other, LogLevel::Critical, "other {0}", 3);
    EXPECT_EQ("DEBUG LoggingTests.Properties.Verbose verbose 1\n"
              "CRITICAL LoggingTests.Properties.Other other 3\n",
        ReadFile(logFile));
}

TEST_F(LogManagerTest, CreatingTwiceFailsAndDisposingAllowsANewManager)
{
    EXPECT_NO_THROW(LogManager::Dispose());
    LogManager::Create(LogLevel::Info, nullptr, false, nullptr);
    try
    {
        LogManager::Create(LogLevel::Info, nullptr, false, nullptr);
        FAIL() << "no exception";
    }
    catch (const Kiv::Exception& e)
    {
        EXPECT_EQ("AppDomain Singleton instance of type 'Kiv::System::Commons::Diagnostics::Logging::LogManager' was "
                  "created yet!",
            e.GetMessage());
    }
    // Regression: log4cplus 2.0 cannot be initialised again after its last
    // initializer is gone, so a second manager crashed.
    for (int round = 0; round < 3; ++round)
    {
        LogManager::Dispose();
        EXPECT_FALSE(LogManager::IsCreated());
        EXPECT_FALSE(Log::rootLogAdapterPtr);
        const auto file = this->folder / ("round" + std::to_string(round) + ".log");
        LogManager::Create(LogLevel::Info, "%m%n", false, file.c_str());
        LogFormat(LogLevel::Info, "round {0}", round);
        EXPECT_EQ("round " + std::to_string(round) + "\n", ReadFile(file));
    }
}

TEST_F(LogManagerTest, ABadLevelLeavesNoManagerBehind)
{
    EXPECT_THROW(LogManager::Create(static_cast<LogLevel>(12), nullptr, false, nullptr), ArgumentOutOfRangeException);
    EXPECT_FALSE(LogManager::IsCreated());
    EXPECT_NO_THROW(LogManager::Create(LogLevel::Info, nullptr, false, nullptr));
}

TEST_F(LogManagerTest, AnInheritingAdapterNeedsTheLogManager)
{
    LogManager::Create(LogLevel::Info, nullptr, false, nullptr);
    Internal::LogAdapter adapter(log4cplus::Logger::getInstance("LoggingTests.Orphan"));
    EXPECT_EQ(LogLevel::Info, adapter.GetLogLevel());
    LogManager::Dispose();
    try
    {
        static_cast<void>(adapter.GetLogLevel());
        FAIL() << "no exception";
    }
    catch (const Kiv::Exception& e)
    {
        EXPECT_EQ("AppDomain Singleton instance of type 'Kiv::System::Commons::Diagnostics::Logging::LogManager' was "
                  "not created yet!",
            e.GetMessage());
    }
}

TEST_F(LogManagerTest, AssignAppDomainTakesTheRootAdapterOfThatDomain)
{
    LogManager::Create(LogLevel::Info, nullptr, false, nullptr);
    const auto root = Log::rootLogAdapterPtr;
    Log::rootLogAdapterPtr.reset();
    LogManager::AssignAppDomain(Kiv::Singleton<Kiv::AppDomain>::GetInstance());
    EXPECT_EQ(root, Log::rootLogAdapterPtr);

    Kiv::AppDomain other;
    try
    {
        LogManager::AssignAppDomain(other);
        FAIL() << "no exception";
    }
    catch (const Kiv::Exception& e)
    {
        EXPECT_EQ("AppDomain does not contain Singleton of type "
                  "'Kiv::System::Commons::Diagnostics::Logging::LogManager'",
            e.GetMessage());
    }
    EXPECT_EQ(root, Log::rootLogAdapterPtr);
}

// Collects what the append event hands out.
class Subscriber
{
public:
    explicit Subscriber(std::vector<std::string>& calls, std::string name) : calls(calls), name(std::move(name)) {}

    void OnAppend(const LogInfo& info)
    {
        this->calls.push_back(this->name + ":" + info.GetLoggerName() + ":" + info.GetMessage());
        this->severities.push_back(info.GetSeverity());
        this->timestamps.push_back(info.GetTimestamp());
    }

    // Logs from inside the delegate.
    void OnAppendLogging(const LogInfo& info)
    {
        this->calls.push_back(this->name + ":" + info.GetMessage());
        LogFormat(LogLevel::Warning, "seen {0}", info.GetMessage());
    }

    void OnAppendThrowing(const LogInfo&)
    {
        throw Kiv::Exception(Kiv::String("subscriber failed"));
    }

    std::vector<LogLevel> severities;
    std::vector<Kiv::DateTime> timestamps;

private:
    std::vector<std::string>& calls;
    std::string name;
};

class AppendEventTest : public LoggingTest
{
protected:
    std::vector<std::string> calls;
    Subscriber first{this->calls, "first"};
    Subscriber second{this->calls, "second"};
};

TEST_F(AppendEventTest, DelegatesSeeEveryMessageNewestFirst)
{
    LogManager& manager = LogManager::GetInstance();
    EXPECT_FALSE(manager.HasAppendEvent());
    manager.AddAppendDelegate(LogManager::AppendDelegate(&this->first, &Subscriber::OnAppend));
    manager.AddAppendDelegate(LogManager::AppendDelegate(&this->second, &Subscriber::OnAppend));
    EXPECT_TRUE(manager.HasAppendEvent());

    const Kiv::DateTime before = Kiv::DateTime::GetUtcNow();
    Internal::LogAdapter adapter = manager.CreateLogAdapter("LoggingTests.Append");
    LogFormat(adapter, LogLevel::Critical, "message {0}", 1);
    const Kiv::DateTime after = Kiv::DateTime::GetUtcNow();

    const std::vector<std::string> expected{
        "second:LoggingTests.Append:message 1", "first:LoggingTests.Append:message 1"};
    EXPECT_EQ(expected, this->calls);
    ASSERT_EQ(1u, this->first.severities.size());
    EXPECT_EQ(LogLevel::Critical, this->first.severities[0]);
    EXPECT_LE(before.GetTicks(), this->first.timestamps[0].GetTicks());
    EXPECT_GE(after.GetTicks(), this->first.timestamps[0].GetTicks());
}

TEST_F(AppendEventTest, RemovingADelegateRemovesEveryEqualEntry)
{
    LogManager& manager = LogManager::GetInstance();
    const LogManager::AppendDelegate handler(&this->first, &Subscriber::OnAppend);
    manager.AddAppendDelegate(handler);
    manager.AddAppendDelegate(LogManager::AppendDelegate(&this->first, &Subscriber::OnAppend));
    manager.RemoveAppendDelegate(LogManager::AppendDelegate(&this->second, &Subscriber::OnAppend));
    EXPECT_TRUE(manager.HasAppendEvent());
    manager.RemoveAppendDelegate(handler);
    EXPECT_FALSE(manager.HasAppendEvent());
    LogFormat(LogLevel::Warning, "nobody listens");
    EXPECT_TRUE(this->calls.empty());
}

TEST_F(AppendEventTest, EmptyAndLambdaDelegatesAreRefused)
{
    LogManager& manager = LogManager::GetInstance();
    struct Case
    {
        LogManager::AppendDelegate handler;
        const char* message;
    };
    const Case cases[] = {
        {LogManager::AppendDelegate(), "As argument passed delegate is not valid."},
        {LogManager::AppendDelegate([](const LogInfo&) {}), "Lambda delegates are not supported by events."},
    };
    for (const Case& c : cases)
    {
        try
        {
            manager.AddAppendDelegate(c.handler);
            ADD_FAILURE() << "no exception for " << c.message;
        }
        catch (const Kiv::Exception& e)
        {
            EXPECT_EQ(c.message, e.GetMessage());
        }
        EXPECT_FALSE(manager.HasAppendEvent());
    }
}

// Regression: a delegate that logged was handed its own message again, without end.
TEST_F(AppendEventTest, ADelegateThatLogsIsNotCalledForItsOwnMessage)
{
    LogManager& manager = LogManager::GetInstance();
    manager.AddAppendDelegate(LogManager::AppendDelegate(&this->first, &Subscriber::OnAppendLogging));
    LogFormat(LogLevel::Warning, "outer");
    EXPECT_EQ(std::vector<std::string>{"first:outer"}, this->calls);
    EXPECT_EQ((std::vector<std::string>{"outer", "seen outer"}), this->recorder->GetMessages());
    LogFormat(LogLevel::Warning, "again");
    EXPECT_EQ((std::vector<std::string>{"first:outer", "first:again"}), this->calls);
}

TEST_F(AppendEventTest, AnExceptionOfADelegateReachesTheCodeThatLogged)
{
    LogManager& manager = LogManager::GetInstance();
    manager.AddAppendDelegate(LogManager::AppendDelegate(&this->first, &Subscriber::OnAppendThrowing));
    try
    {
        LogFormat(LogLevel::Warning, "unlucky");
        FAIL() << "no exception";
    }
    catch (const Kiv::Exception& e)
    {
        EXPECT_EQ("subscriber failed", e.GetMessage());
    }
    // The message reached log4cplus before the delegates ran.
    EXPECT_EQ(std::vector<std::string>{"unlucky"}, this->recorder->GetMessages());
    manager.RemoveAppendDelegate(LogManager::AppendDelegate(&this->first, &Subscriber::OnAppendThrowing));
    EXPECT_FALSE(manager.HasAppendEvent());
}

class CycleWidget : public Loggable<CycleWidget>
{
};

// Regression: adapters kept the log manager they found first, and used it
// after it was disposed once a new one had been created.
TEST_F(LogManagerTest, ClassLoggersServeTheManagerThatExistsNow)
{
    LogManager::Create(LogLevel::Info, nullptr, false, nullptr);
    std::vector<std::string> calls;
    Subscriber subscriber(calls, "old");
    LogManager::GetInstance().AddAppendDelegate(LogManager::AppendDelegate(&subscriber, &Subscriber::OnAppend));
    CycleWidget widget;
    LogFormat(CycleWidget::log, LogLevel::Warning, "before");
    LogManager::Dispose();

    LogManager::Create(LogLevel::Info, nullptr, false, nullptr);
    auto recorder = AddRecorder();
    Subscriber renewed(calls, "new");
    LogManager::GetInstance().AddAppendDelegate(LogManager::AppendDelegate(&renewed, &Subscriber::OnAppend));
    LogFormat(CycleWidget::log, LogLevel::Warning, "after");

    const std::string name = "Kiv.System.Commons.Diagnostics.Logging.Tests.(anonymous namespace).CycleWidget";
    EXPECT_EQ((std::vector<std::string>{"old:" + name + ":before", "new:" + name + ":after"}), calls);
    EXPECT_EQ(std::vector<std::string>{"after"}, recorder->GetMessages());
}

class LogManagerSlowTest : public LogManagerTest
{
};

TEST_F(LogManagerSlowTest, TheLogFileRollsAt16MiBAndKeepsOneBackup)
{
    const auto file = this->folder / "rolling.log";
    LogManager::Create(LogLevel::Info, "%m%n", false, file.c_str());
    Internal::LogAdapter adapter = LogManager::GetInstance().CreateLogAdapter("LoggingTests.Rolling");
    const std::string line(1023, 'x'); // 1 KiB with the line end
    const auto backup = std::filesystem::path(file.string() + ".1");
    const auto secondBackup = std::filesystem::path(file.string() + ".2");

    int written = 0;
    while (!std::filesystem::exists(backup))
    {
        ASSERT_LT(written, 17 * 1024) << "no roll after " << written << " lines";
        LogFormat(adapter, LogLevel::Info, "{0}", line);
        ++written;
    }
    EXPECT_GE(written, 16 * 1024);
    EXPECT_GE(std::filesystem::file_size(backup), 16u * 1024u * 1024u);

    for (int i = 0; i < 17 * 1024; ++i)
    {
        LogFormat(adapter, LogLevel::Info, "{0}", line);
    }
    EXPECT_TRUE(std::filesystem::exists(backup));
    EXPECT_FALSE(std::filesystem::exists(secondBackup));
    EXPECT_LT(std::filesystem::file_size(file), 16u * 1024u * 1024u);
    // The backup holds at most the limit plus the message that crossed it.
    EXPECT_LE(std::filesystem::file_size(backup), 16u * 1024u * 1024u + line.size() + 1);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(this->folder))
    {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"rolling.log", "rolling.log.1"}), names);
}

} // namespace
} // namespace Kiv::System::Commons::Diagnostics::Logging::Tests
