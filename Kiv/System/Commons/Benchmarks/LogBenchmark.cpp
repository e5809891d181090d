// The cost of a log call. A call whose level is disabled runs in task cycles
// and must cost about as much as a plain function call: it is measured beside
// an empty function that is never inlined and takes the same arguments.
// Enabled calls are measured to a null appender (the facade and log4cplus
// without output) beside the bare log4cplus call with the message formatted
// by fmt, and to the rolling file appender the log manager sets up, with one
// and with eight threads logging at once.
#include <benchmark/benchmark.h>

#include <log4cplus/logger.h>
#include <log4cplus/loglevel.h>
#include <log4cplus/nullappender.h>

#include <fmt/format.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Kiv/System/Commons/Benchmarks/CoreEnvironment.hpp"
#include "Kiv/System/Commons/Benchmarks/RatioReporter.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

namespace
{

using Kiv::System::Commons::Benchmarks::CoreEnvironment;
using Kiv::System::Commons::Benchmarks::RatioReporter;
using Kiv::System::Commons::Diagnostics::Logging::Loggable;
using Kiv::System::Commons::Diagnostics::Logging::LogFormat;
using Kiv::System::Commons::Diagnostics::Logging::LogLevel;
using Kiv::System::Commons::Diagnostics::Logging::LogManager;

constexpr const char* Format = "{0}: {1} items at {2} bar";
const std::string Name = "conveyor belt drive of station twelve";
constexpr int Count = 42;
constexpr double Pressure = 3.5;

// Class loggers: one for disabled calls, one whose messages end in a null
// appender, one whose messages reach the root logger's file appender.
class QuietLogger : public Loggable<QuietLogger>
{
};
class NullLogger : public Loggable<NullLogger>
{
};
class FileLogger : public Loggable<FileLogger>
{
};

// The application domain, the service factory and a log manager at Info
// writing to a file in a temporary folder, for one benchmark run.
class LoggingLayer
{
public:
    LoggingLayer()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kiv-log-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
        {
            this->folder = pattern;
        }
        const std::string file = (this->folder / "bench.log").string();
        LogManager::Create(LogLevel::Info, nullptr, false, this->folder.empty() ? nullptr : file.c_str());

        // Class loggers are bound once per process; the levels and appenders
        // are set again for every log manager.
        QuietLogger quiet;
        NullLogger null;
        FileLogger toFile;
        QuietLogger::log.SetLogLevel(LogLevel::Info);
        NullLogger::log.SetLogLevel(LogLevel::Info);
        FileLogger::log.SetLogLevel(LogLevel::Info);
        for (const std::string& name : {NullLogger::log.GetLoggerName(), std::string("Bench.RawNull")})
        {
            log4cplus::Logger logger = log4cplus::Logger::getInstance(name);
            logger.setLogLevel(log4cplus::INFO_LOG_LEVEL);
            logger.setAdditivity(false);
            logger.removeAllAppenders();
            logger.addAppender(log4cplus::SharedAppenderPtr(new log4cplus::NullAppender()));
        }
    }

    ~LoggingLayer()
    {
        LogManager::Dispose();
        if (!this->folder.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(this->folder, ignored);
        }
    }

    LoggingLayer(const LoggingLayer&) = delete;
    LoggingLayer& operator=(const LoggingLayer&) = delete;

    bool HasFile() const
    {
        return !this->folder.empty();
    }

private:
    // First member: the log manager is created after it and disposed before.
    CoreEnvironment environment;
    std::filesystem::path folder;
};

std::unique_ptr<LoggingLayer> layer;

void SetUpLogging(const benchmark::State&)
{
    layer = std::make_unique<LoggingLayer>();
}

void TearDownLogging(const benchmark::State&)
{
    layer.reset();
}

// The reference of a disabled call: a call the compiler may neither inline
// nor look into, with the arguments of the log call.
__attribute__((noipa)) void EmptyCall(LogLevel, const char*, const std::string&, const int&, const double&)
{
}

void BM_LogDisabled(benchmark::State& state)
{
    for (auto _ : state)
    {
        LogFormat(QuietLogger::log, LogLevel::Debug, Format, Name, Count, Pressure);
    }
}
BENCHMARK(BM_LogDisabled)->Setup(SetUpLogging)->Teardown(TearDownLogging)->Threads(1)->Threads(8)->UseRealTime();

void BM_LogDisabledRoot(benchmark::State& state)
{
    for (auto _ : state)
    {
        LogFormat(LogLevel::Debug, Format, Name, Count, Pressure);
    }
}
BENCHMARK(BM_LogDisabledRoot)->Setup(SetUpLogging)->Teardown(TearDownLogging)->Threads(1)->Threads(8)->UseRealTime();

void BM_EmptyCall(benchmark::State& state)
{
    for (auto _ : state)
    {
        EmptyCall(LogLevel::Debug, Format, Name, Count, Pressure);
    }
}
BENCHMARK(BM_EmptyCall)->Threads(1)->Threads(8)->UseRealTime();

void BM_LogNullAppender(benchmark::State& state)
{
    for (auto _ : state)
    {
        LogFormat(NullLogger::log, LogLevel::Info, Format, Name, Count, Pressure);
    }
}
BENCHMARK(BM_LogNullAppender)->Setup(SetUpLogging)->Teardown(TearDownLogging)->Threads(1)->Threads(8)->UseRealTime();

// The bare library: the message formatted by fmt and handed to log4cplus.
void BM_RawLog4cplusNullAppender(benchmark::State& state)
{
    log4cplus::Logger logger = log4cplus::Logger::getInstance("Bench.RawNull");
    for (auto _ : state)
    {
        if (logger.isEnabledFor(log4cplus::INFO_LOG_LEVEL))
        {
            logger.forcedLog(log4cplus::INFO_LOG_LEVEL, fmt::format(fmt::runtime(Format), Name, Count, Pressure));
        }
    }
}
BENCHMARK(BM_RawLog4cplusNullAppender)
    ->Setup(SetUpLogging)
    ->Teardown(TearDownLogging)
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime();

void BM_LogFileAppender(benchmark::State& state)
{
    if (!layer || !layer->HasFile())
    {
        state.SkipWithError("no temporary folder for the log file");
        return;
    }
    for (auto _ : state)
    {
        LogFormat(FileLogger::log, LogLevel::Info, Format, Name, Count, Pressure);
    }
}
BENCHMARK(BM_LogFileAppender)->Setup(SetUpLogging)->Teardown(TearDownLogging)->Threads(1)->Threads(8)->UseRealTime();

const bool registered[] = {
    RatioReporter::Register("log_disabled_vs_empty_call", "BM_LogDisabled/real_time/threads:1",
        "BM_EmptyCall/real_time/threads:1"),
    RatioReporter::Register("log_disabled_root_vs_empty_call", "BM_LogDisabledRoot/real_time/threads:1",
        "BM_EmptyCall/real_time/threads:1"),
    RatioReporter::Register("log_disabled_vs_empty_call_8_threads", "BM_LogDisabled/real_time/threads:8",
        "BM_EmptyCall/real_time/threads:8"),
    RatioReporter::Register("log_disabled_root_vs_empty_call_8_threads", "BM_LogDisabledRoot/real_time/threads:8",
        "BM_EmptyCall/real_time/threads:8"),
    RatioReporter::Register("log_null_appender_vs_log4cplus", "BM_LogNullAppender/real_time/threads:1",
        "BM_RawLog4cplusNullAppender/real_time/threads:1"),
    RatioReporter::Register("log_null_appender_vs_log4cplus_8_threads", "BM_LogNullAppender/real_time/threads:8",
        "BM_RawLog4cplusNullAppender/real_time/threads:8"),
};

} // namespace
