#pragma once

#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

#include <gtest/gtest.h>
#include <log4cplus/appender.h>
#include <log4cplus/layout.h>
#include <log4cplus/logger.h>
#include <log4cplus/spi/loggingevent.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::System::Commons::Diagnostics::Logging::Tests
{

// What reached log4cplus: a real appender on the root logger that keeps every
// event, with the level as log4cplus's layouts print it.
class RecordingAppender : public log4cplus::Appender
{
public:
    struct Entry
    {
        std::string loggerName;
        int level;
        std::string levelName; // as "%p" prints it
        std::string message;
    };

    RecordingAppender()
    {
        this->setLayout(std::make_unique<log4cplus::PatternLayout>("%p"));
    }

    ~RecordingAppender() override
    {
        this->destructorImpl();
    }

    void close() override
    {
        this->closed = true;
    }

    std::vector<Entry> GetEntries() const
    {
        std::lock_guard<std::mutex> guard(this->entriesMutex);
        return this->entries;
    }

    std::vector<std::string> GetMessages() const
    {
        std::vector<std::string> messages;
        for (const Entry& entry : this->GetEntries())
        {
            messages.push_back(entry.message);
        }
        return messages;
    }

protected:
    void append(const log4cplus::spi::InternalLoggingEvent& event) override
    {
        std::ostringstream levelName;
        this->layout->formatAndAppend(levelName, event);
        std::lock_guard<std::mutex> guard(this->entriesMutex);
        this->entries.push_back({event.getLoggerName(), event.getLogLevel(), levelName.str(), event.getMessage()});
    }

private:
    mutable std::mutex entriesMutex;
    std::vector<Entry> entries;
};

// An application domain, a service factory and a temporary folder per test;
// whatever log manager a test creates is disposed at its end.
class LogManagerTestBase : public Ve::Tests::VeTest
{
protected:
    // Appenders count their owners themselves.
    using Recorder = log4cplus::helpers::SharedObjectPtr<RecordingAppender>;

    void SetUp() override
    {
        VeTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "kiv-logging-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        this->folder = pattern;
    }

    void TearDown() override
    {
        LogManager::Dispose();
        std::error_code ignored;
        std::filesystem::remove_all(this->folder, ignored);
        VeTest::TearDown();
    }

    // Hands every message that reaches the root logger to a recorder.
    // The recorder outlives Dispose, which removes it from the root logger.
    static Recorder AddRecorder()
    {
        Recorder recorder(new RecordingAppender());
        log4cplus::Logger::getRoot().addAppender(log4cplus::SharedAppenderPtr(recorder.get()));
        return recorder;
    }

    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static std::vector<std::string> ReadLines(const std::filesystem::path& path)
    {
        std::vector<std::string> lines;
        std::istringstream in(ReadFile(path));
        for (std::string line; std::getline(in, line);)
        {
            lines.push_back(line);
        }
        return lines;
    }

    std::filesystem::path folder;
};

// A log manager at Info without appenders of its own, and a recorder.
class LoggingTest : public LogManagerTestBase
{
protected:
    void SetUp() override
    {
        LogManagerTestBase::SetUp();
        LogManager::Create(LogLevel::Info, nullptr, false, nullptr);
        this->recorder = AddRecorder();
    }

    Recorder recorder;
};

} // namespace Kiv::System::Commons::Diagnostics::Logging::Tests
