// Log adapters, the formatting log call, class loggers and stream-style logging.
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"

#include "Kiv/System/Commons/Diagnostics/Logging/Internal/LogAdapter.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Internal/NullStringStream.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Log.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogStream.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <log4cplus/logger.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace LoggingTests
{

// Counts how often a message argument is actually formatted.
struct CountedArgument
{
    static inline std::atomic<int> formatted{0};
};

std::ostream& operator<<(std::ostream& os, const CountedArgument&)
{
    ++CountedArgument::formatted;
    return os << "counted";
}

enum class Failure
{
    KivException,
    StdException,
    Other,
};

// An argument whose formatting fails in the given way.
struct FailingArgument
{
    Failure failure;
};

namespace Outer
{
class Widget : public Kiv::System::Commons::Diagnostics::Logging::Loggable<Widget>
{
};
} // namespace Outer

template <class T>
class Holder : public Kiv::System::Commons::Diagnostics::Logging::Loggable<Holder<T>>
{
};

class RaceWidget : public Kiv::System::Commons::Diagnostics::Logging::Loggable<RaceWidget>
{
};

class UnboundWidget : public Kiv::System::Commons::Diagnostics::Logging::Loggable<UnboundWidget>
{
};

class LateWidget : public Kiv::System::Commons::Diagnostics::Logging::Loggable<LateWidget>
{
};

} // namespace LoggingTests

template <>
struct fmt::formatter<LoggingTests::CountedArgument> : fmt::formatter<fmt::string_view>
{
    auto format(const LoggingTests::CountedArgument&, fmt::format_context& ctx) const
    {
        ++LoggingTests::CountedArgument::formatted;
        return fmt::formatter<fmt::string_view>::format("counted", ctx);
    }
};

template <>
struct fmt::formatter<LoggingTests::FailingArgument> : fmt::formatter<fmt::string_view>
{
    auto format(const LoggingTests::FailingArgument& argument, fmt::format_context& ctx) const
        -> decltype(ctx.out())
    {
        switch (argument.failure)
        {
        case LoggingTests::Failure::KivException:
            throw Kiv::Exception(Kiv::String("no text for it"));
        case LoggingTests::Failure::StdException:
            throw std::runtime_error("out of words");
        case LoggingTests::Failure::Other:
            throw 42;
        }
        return ctx.out();
    }
};

namespace Kiv::System::Commons::Diagnostics::Logging::Tests
{
namespace
{

using LoggingTests::CountedArgument;

class LogAdapterTest : public LoggingTest
{
protected:
    // An adapter of a logger name that no other test uses, at the given level.
    static Internal::LogAdapter MakeAdapter(const char* name, LogLevel level)
    {
        Internal::LogAdapter adapter = LogManager::GetInstance().CreateLogAdapter(name);
        adapter.SetLogLevel(level);
        return adapter;
    }
};

TEST_F(LogAdapterTest, OnlyEnabledMessagesAreFormattedAndLogged)
{
    struct Case
    {
        LogLevel level;
        bool enabled;
        const char* levelName;
    };
    const Case cases[] = {
        {LogLevel::Fatal, true, "FATAL"},
        {LogLevel::Error, true, "ERROR"},
        {LogLevel::Critical, true, "CRITICAL"},
        {LogLevel::Warning, true, "WARN"},
        {LogLevel::Info, true, "INFO"},
        {LogLevel::Debug, false, ""},
        {LogLevel::Trace, false, ""},
    };
    Internal::LogAdapter adapter = MakeAdapter("LoggingTests.Filtering", LogLevel::Info);
    for (const Case& c : cases)
    {
        const int formattedBefore = CountedArgument::formatted;
        const std::size_t loggedBefore = this->recorder->GetEntries().size();
        LogFormat(adapter, c.level, "{0} at {1}", CountedArgument(), c.level);
        EXPECT_EQ(c.enabled ? 1 : 0, CountedArgument::formatted - formattedBefore) << c.level;
        const auto entries = this->recorder->GetEntries();
        ASSERT_EQ(loggedBefore + (c.enabled ? 1 : 0), entries.size()) << c.level;
        if (c.enabled)
        {
            EXPECT_EQ("LoggingTests.Filtering", entries.back().loggerName);
            EXPECT_EQ(std::string("counted at ") + fmt::format("{}", c.level), entries.back().message);
            EXPECT_EQ(c.levelName, entries.back().levelName);
        }
    }
}

TEST_F(LogAdapterTest, CriticalReachesLog4cplusAsItsCustomLevel)
{
    Internal::LogAdapter adapter = MakeAdapter("LoggingTests.Critical", LogLevel::Warning);
    LogFormat(adapter, LogLevel::Critical, "valve {0} stuck", 7);
    const auto entries = this->recorder->GetEntries();
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(35000, entries[0].level);
    EXPECT_EQ("CRITICAL", entries[0].levelName);
    EXPECT_EQ("valve 7 stuck", entries[0].message);
}

TEST_F(LogAdapterTest, AnAdapterOfLevelNoneFollowsTheRootAdapter)
{
    Internal::LogAdapter adapter(log4cplus::Logger::getInstance("LoggingTests.Inheriting"));
    ASSERT_TRUE(Log::rootLogAdapterPtr);
    Log::rootLogAdapterPtr->SetLogLevel(LogLevel::Debug);
    EXPECT_EQ(LogLevel::Debug, adapter.GetLogLevel());

    LogFormat(adapter, LogLevel::Debug, "debug {0}", 1);
    LogFormat(adapter, LogLevel::Trace, "trace {0}", 2);
    EXPECT_EQ(std::vector<std::string>{"debug 1"}, this->recorder->GetMessages());
}

TEST_F(LogAdapterTest, AFailingFormatLogsWhyAndThenTheFormatText)
{
    struct Case
    {
        const char* name;
        std::function<void(Internal::LogAdapter&)> log;
        std::string reason;
        std::string message;
    };
    using LoggingTests::Failure;
    using LoggingTests::FailingArgument;
    const Case cases[] = {
        {"too few arguments", [](auto& a) { LogFormat(a, LogLevel::Warning, "{0} of {1}", 3); },
            "Invalid format operation occurs with format string '{0} of {1}': argument not found.", "{0} of {1}"},
        {"unbalanced brace", [](auto& a) { LogFormat(a, LogLevel::Warning, "open {0", 3); },
            "Invalid format operation occurs with format string 'open {0': invalid format string.", "open {0"},
        {"system exception", [](auto& a) { LogFormat(a, LogLevel::Warning, "x {0}", FailingArgument{Failure::KivException}); },
            "no text for it", "x {0}"},
        {"standard exception", [](auto& a) { LogFormat(a, LogLevel::Warning, "x {0}", FailingArgument{Failure::StdException}); },
            "out of words", "x {0}"},
        {"anything else", [](auto& a) { LogFormat(a, LogLevel::Warning, "x {0}", FailingArgument{Failure::Other}); },
            "Unknown exception", "x {0}"},
        {"null format", [](auto& a) { LogFormat(a, LogLevel::Warning, nullptr, 3); }, "Parameter 'format' is null.", ""},
    };
    Internal::LogAdapter adapter = MakeAdapter("LoggingTests.FormatFailure", LogLevel::Info);
    std::size_t seen = 0;
    for (const Case& c : cases)
    {
        ASSERT_NO_THROW(c.log(adapter)) << c.name;
        const auto entries = this->recorder->GetEntries();
        ASSERT_EQ(seen + 2, entries.size()) << c.name;
        EXPECT_EQ(40000, entries[seen].level) << c.name;
        EXPECT_EQ("Exception occurs during format of log message: " + c.reason, entries[seen].message) << c.name;
        EXPECT_EQ(30000, entries[seen + 1].level) << c.name;
        EXPECT_EQ(c.message, entries[seen + 1].message) << c.name;
        seen = entries.size();
    }
}

TEST_F(LogAdapterTest, ClassLoggersAreNamedAfterTheirTypeWithDots)
{
    using Widget = LoggingTests::Outer::Widget;
    using WidgetHolder = LoggingTests::Holder<Widget>;
    EXPECT_EQ("LoggingTests.Outer.Widget", Widget::GetLoggerName());
    EXPECT_EQ("LoggingTests.Holder<LoggingTests.Outer.Widget>", WidgetHolder::GetLoggerName());

    // A class logger is bound once per process: this holds for the first run
    // of the test in a process only.
    EXPECT_FALSE(Widget::log.IsInitialized());
    Widget widget;
    WidgetHolder holder;
    EXPECT_TRUE(Widget::log.IsInitialized());
    EXPECT_EQ("LoggingTests.Outer.Widget", Widget::log.GetLoggerName());
    EXPECT_EQ("LoggingTests.Holder<LoggingTests.Outer.Widget>", WidgetHolder::log.GetLoggerName());
    // Bound with the level log4cplus gives the name, which now is its own.
    EXPECT_EQ(LogLevel::Info, Widget::log.GetLogLevel());
    EXPECT_EQ(20000, log4cplus::Logger::getInstance("LoggingTests.Outer.Widget").getLogLevel());

    LogFormat(Widget::log, LogLevel::Warning, "from {0}", "widget");
    const auto entries = this->recorder->GetEntries();
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ("LoggingTests.Outer.Widget", entries[0].loggerName);
    EXPECT_EQ("from widget", entries[0].message);
}

TEST_F(LogAdapterTest, AClassLoggerIsBoundOnceWhenManyThreadsBuildTheFirstObjects)
{
    using LoggingTests::RaceWidget;
    constexpr int threadCount = 8;
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i)
    {
        threads.emplace_back([i, &ready] {
            const std::string name = "LogRace" + std::to_string(i);
            pthread_setname_np(pthread_self(), name.c_str());
            ++ready;
            while (ready < threadCount)
            {
                std::this_thread::yield();
            }
            RaceWidget widget;
            LogFormat(RaceWidget::log, LogLevel::Info, "thread {0}", i);
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ("LoggingTests.RaceWidget", RaceWidget::log.GetLoggerName());
    const auto entries = this->recorder->GetEntries();
    ASSERT_EQ(static_cast<std::size_t>(threadCount), entries.size());
    for (const auto& entry : entries)
    {
        EXPECT_EQ("LoggingTests.RaceWidget", entry.loggerName);
    }
}

TEST_F(LogAdapterTest, BindingAClassLoggerNeedsTheLogManager)
{
    LogManager::Dispose();
    try
    {
        LoggingTests::LateWidget widget;
        FAIL() << "no exception";
    }
    catch (const Kiv::Exception& e)
    {
        EXPECT_EQ("AppDomain Singleton instance of type 'Kiv::System::Commons::Diagnostics::Logging::LogManager' was "
                  "not created yet!",
            e.GetMessage());
    }
    EXPECT_FALSE(LoggingTests::LateWidget::log.IsInitialized());
}

TEST_F(LogAdapterTest, AClassLoggerNotBoundYetLogsThroughTheRootAdapter)
{
    using LoggingTests::UnboundWidget;
    ASSERT_FALSE(UnboundWidget::log.IsInitialized());
    LogFormat(UnboundWidget::log, LogLevel::Warning, "early {0}", 1);
    LogFormat(UnboundWidget::log, LogLevel::Debug, "early {0}", 2);
    const auto entries = this->recorder->GetEntries();
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ("root", entries[0].loggerName);
    EXPECT_EQ("early 1", entries[0].message);
    EXPECT_FALSE(UnboundWidget::log.IsInitialized());
}

TEST_F(LogAdapterTest, LoggingWithoutAClassLoggerGoesToTheRootAndIsDroppedWithoutManager)
{
    LogFormat(LogLevel::Warning, "root {0}", 1);
    LogFormat(LogLevel::Debug, "root {0}", 2);
    EXPECT_EQ(std::vector<std::string>{"root 1"}, this->recorder->GetMessages());

    LogManager::Dispose();
    EXPECT_FALSE(Log::rootLogAdapterPtr);
    const int formattedBefore = CountedArgument::formatted;
    EXPECT_NO_THROW(LogFormat(LogLevel::Fatal, "root {0}", CountedArgument()));
    EXPECT_EQ(formattedBefore, CountedArgument::formatted);
}

TEST_F(LogAdapterTest, AStreamLogsWhatWasWrittenOnceWhenFlushedOrDestroyed)
{
    Internal::LogAdapter adapter = MakeAdapter("LoggingTests.Stream", LogLevel::Info);
    {
        LogStream stream(adapter, LogLevel::Warning);
        EXPECT_TRUE(stream.IsEnabled());
        stream << "pressure " << 12 << " bar";
    }
    {
        // Regression: a second stream on the same adapter repeated the text of the first.
        LogStream stream(adapter, LogLevel::Info);
        stream << "second";
    }
    {
        // Regression: an explicit flush followed by the destructor logged the message twice.
        LogStream stream(adapter, LogLevel::Error);
        stream << "third";
        stream.Flush();
    }
    {
        LogStream stream(adapter, LogLevel::Info);
        stream << "fourth, first half";
        stream.Flush();
        stream << "second half";
    }
    const std::vector<std::string> expected{"pressure 12 bar", "second", "third", "fourth, first half", "second half"};
    EXPECT_EQ(expected, this->recorder->GetMessages());
    const auto entries = this->recorder->GetEntries();
    EXPECT_EQ(30000, entries[0].level);
    EXPECT_EQ(40000, entries[2].level);
}

TEST_F(LogAdapterTest, ADisabledStreamDiscardsWithoutFormatting)
{
    Internal::LogAdapter adapter = MakeAdapter("LoggingTests.DisabledStream", LogLevel::Info);
    const int formattedBefore = CountedArgument::formatted;
    {
        LogStream stream(adapter, LogLevel::Debug);
        EXPECT_FALSE(stream.IsEnabled());
        EXPECT_EQ(LogLevel::Off, stream.GetLevel());
        stream << "hidden " << CountedArgument() << std::endl;
        stream.Flush();
    }
    EXPECT_EQ(formattedBefore, CountedArgument::formatted);
    EXPECT_TRUE(this->recorder->GetEntries().empty());
}

// Regression: every stream of an adapter wrote into the adapter's one text, so
// threads logging through one class logger cut and mixed each other's lines.
TEST_F(LogAdapterTest, StreamsOfOneAdapterOnSeveralThreadsKeepEveryLineWhole)
{
    Internal::LogAdapter adapter = MakeAdapter("LoggingTests.ThreadedStream", LogLevel::Info);
    constexpr int threadCount = 4;
    constexpr int messageCount = 2000;
    const auto line = [](int thread, int message)
    { return fmt::format("thread {} message {} carries a text long enough to be cut", thread, message); };
    std::vector<std::thread> threads;
    for (int thread = 0; thread < threadCount; ++thread)
    {
        threads.emplace_back(
            [&, thread]
            {
                for (int message = 0; message < messageCount; ++message)
                {
                    LogStream(adapter, LogLevel::Warning) << "thread " << thread << " message " << message
                                                          << " carries a text long enough to be cut";
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    std::vector<std::string> logged = this->recorder->GetMessages();
    std::vector<std::string> expected;
    for (int thread = 0; thread < threadCount; ++thread)
    {
        for (int message = 0; message < messageCount; ++message)
        {
            expected.push_back(line(thread, message));
        }
    }
    std::sort(logged.begin(), logged.end());
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(expected.size(), logged.size());
    int broken = 0;
    for (std::size_t index = 0; index < expected.size(); ++index)
    {
        if (expected[index] != logged[index] && ++broken <= 5)
        {
            ADD_FAILURE() << "expected \"" << expected[index] << "\", logged \"" << logged[index] << "\"";
        }
    }
    EXPECT_EQ(0, broken);
}

// Regression: flushing a stream built from LogStream::Null cleared the bad bit
// of the shared null stream, which then kept every text written into it.
TEST_F(LogAdapterTest, FlushingTheNullStreamKeepsItDiscarding)
{
    LogStream::Null << "dropped";
    LogStream::Null.Flush();
    EXPECT_TRUE(Internal::NullStringStream::Instance.bad());
    Internal::NullStringStream::Instance << "more";
    EXPECT_TRUE(Internal::NullStringStream::Instance.str().empty());
    EXPECT_TRUE(this->recorder->GetEntries().empty());
}

} // namespace
} // namespace Kiv::System::Commons::Diagnostics::Logging::Tests
