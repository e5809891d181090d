#pragma once

#include "Kiv/AppDomain.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/GdsSharedData.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/GlobalData.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

#include <log4cplus/appender.h>
#include <log4cplus/layout.h>
#include <log4cplus/logger.h>
#include <log4cplus/spi/loggingevent.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>
#include <string>

namespace Kiv::Plc::Commons::Tests
{

// Keeps the text of every message that reaches the root logger.
class GdsLogRecorder : public log4cplus::Appender
{
public:
    ~GdsLogRecorder() override { this->destructorImpl(); }
    void close() override {}

    std::vector<std::string> GetMessages() const
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        return this->messages;
    }

protected:
    void append(const log4cplus::spi::InternalLoggingEvent& event) override
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        this->messages.push_back(event.getMessage());
    }

private:
    mutable std::mutex mutex;
    std::vector<std::string> messages;
};

// A log manager at Trace with a recorder, and a GDS segment of its own per test (the name suffix holds the process id),
// created, initialised and removed again.
class GdsSegmentTest : public ::testing::Test
{
protected:
    using GdsSharedData = Kiv::Plc::Commons::Internal::Gds::GdsSharedData;

    static constexpr std::uint32_t SegmentSize = 4 * 1024 * 1024;

    void SetUp() override
    {
        if (!Singleton<AppDomain>::IsCreated())
        {
            Singleton<AppDomain>::CreateInstance();
            ownsAppDomain = true;
        }
        Kiv::System::Ve::Internal::ServiceFactory::CreateServiceFactory();
        Kiv::System::Commons::Diagnostics::Logging::LogManager::Create(
            Kiv::System::Commons::Diagnostics::Logging::LogLevel::Trace, nullptr, false, nullptr);
        recorder = log4cplus::helpers::SharedObjectPtr<GdsLogRecorder>(new GdsLogRecorder());
        log4cplus::Logger::getRoot().addAppender(log4cplus::SharedAppenderPtr(recorder.get()));
        static std::atomic<int> counter{0};
        GdsSharedData::SetNameSuffix(String("_test") + String(std::to_string(::getpid())) + String("_") +
                                     String(std::to_string(counter++)));
        GdsSharedData::Remove();
        GdsSharedData::CreateInstance(SegmentSize).Initialize();
    }

    void TearDown() override
    {
        GdsSharedData::CloseInstance(true);
        GdsSharedData::SetNameSuffix(String());
        Kiv::System::Commons::Diagnostics::Logging::LogManager::Dispose();
        Kiv::System::Ve::Internal::ServiceFactory::DisposeServiceFactory();
        if (ownsAppDomain)
        {
            Singleton<AppDomain>::DisposeInstance();
        }
    }

    static Kiv::Plc::Commons::Internal::Gds::GlobalData& Global()
    {
        return *GdsSharedData::GetInstance().GetGlobalData();
    }

    bool Logged(const std::string& message) const
    {
        for (const auto& m : recorder->GetMessages())
        {
            if (m == message)
            {
                return true;
            }
        }
        return false;
    }

    log4cplus::helpers::SharedObjectPtr<GdsLogRecorder> recorder;

private:
    bool ownsAppDomain = false;
};

// The message of what f throws, or "" when it throws nothing.
inline std::string MessageOf(const std::function<void()>& f)
{
    try
    {
        f();
    }
    catch (const Kiv::Exception& e)
    {
        return e.GetMessage().CStr();
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    return "";
}

} // namespace Kiv::Plc::Commons::Tests
