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
inline std::string GdsMessageOf(const std::function<void()>& f)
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

#include "Kiv/Plc/Commons/Internal/Gds/Buffer/IGdsBuffer.hpp"

#include <cstring>
#include <memory>

namespace Kiv::Plc::Commons::Tests
{

// Writes the number into the first four bytes of the buffer.
inline void WriteNumber(Kiv::Plc::Commons::Internal::Gds::Buffer::IGdsBuffer& buffer, std::uint32_t value,
                        bool valid = true)
{
    std::uint8_t* data = nullptr;
    buffer.BeginWrite(data);
    std::memcpy(data, &value, sizeof value);
    buffer.EndWrite(valid);
}

// The number in the first four bytes; the read must be valid.
inline std::uint32_t ReadNumber(Kiv::Plc::Commons::Internal::Gds::Buffer::IGdsBuffer& buffer)
{
    std::uint8_t* data = nullptr;
    EXPECT_TRUE(buffer.BeginRead(data));
    std::uint32_t value = 0;
    if (data != nullptr)
    {
        std::memcpy(&value, data, sizeof value);
    }
    buffer.EndRead();
    return value;
}

// One writer and one reader, each operation cut into its steps (the copy in
// two halves): every interleaving of the two step sequences runs on a fresh
// 8-byte buffer from make. No read may be torn or flagged invalid, no read
// may return older data than the read before, and once both are done a read
// returns the last write. Returns the number of interleavings run.
template <class Make>
long long RunEveryInterleaving(Make make, int writes, int reads)
{
    const int writerSteps = writes * 4;
    const int total = writerSteps + reads * 4;
    long long runs = 0;
    auto run = [&](const std::vector<bool>& order) {
        std::shared_ptr<Kiv::Plc::Commons::Internal::Gds::Buffer::IGdsBuffer> buffer = make();
        std::uint8_t* writing = nullptr;
        std::uint8_t* reading = nullptr;
        std::uint32_t written = 0;
        std::uint32_t firstHalf = 0;
        std::uint32_t lastRead = 0;
        bool valid = false;
        int w = 0;
        int r = 0;
        std::string trace;
        for (bool writer : order)
        {
            trace += writer ? 'W' : 'R';
            if (writer)
            {
                switch (w++ % 4)
                {
                case 0: buffer->BeginWrite(writing); ++written; break;
                case 1: std::memcpy(writing, &written, 4); break;
                case 2: std::memcpy(writing + 4, &written, 4); break;
                default: buffer->EndWrite(true); break;
                }
            }
            else
            {
                switch (r++ % 4)
                {
                case 0: valid = buffer->BeginRead(reading); break;
                case 1: std::memcpy(&firstHalf, reading, 4); break;
                case 2:
                {
                    std::uint32_t secondHalf = 0;
                    std::memcpy(&secondHalf, reading + 4, 4);
                    ASSERT_EQ(firstHalf, secondHalf) << "torn read in " << trace;
                    ASSERT_GE(firstHalf, lastRead) << "read went back in " << trace;
                    ASSERT_TRUE(firstHalf == 0 || valid) << "new data with the old flag in " << trace;
                    lastRead = firstHalf;
                    break;
                }
                default: buffer->EndRead(); break;
                }
            }
        }
        std::uint8_t* data = nullptr;
        buffer->BeginRead(data);
        std::uint32_t last = 0;
        std::memcpy(&last, data, 4);
        buffer->EndRead();
        ASSERT_EQ(last, written) << "last write lost in " << trace;
        ++runs;
    };
    std::vector<bool> order(total, false);
    auto place = [&](auto& self, int position, int writersLeft) -> void {
        if (::testing::Test::HasFatalFailure())
        {
            return;
        }
        if (position == total)
        {
            run(order);
            return;
        }
        if (writersLeft > 0)
        {
            order[position] = true;
            self(self, position + 1, writersLeft - 1);
        }
        if (total - position > writersLeft)
        {
            order[position] = false;
            self(self, position + 1, writersLeft);
        }
    };
    place(place, 0, writerSteps);
    return runs;
}

} // namespace Kiv::Plc::Commons::Tests
