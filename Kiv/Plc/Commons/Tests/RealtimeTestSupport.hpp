#pragma once

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Kiv/Exception.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/IRealtimeClock.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/SharedSegmentNaming.hpp"
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"

namespace Kiv::Plc::Commons::Tests
{

using Kiv::Plc::Commons::Internal::Esm::Realtime::Duration;
using Kiv::Plc::Commons::Internal::Esm::Realtime::TimePoint;

// Virtual time: every sleep and wait returns at once and moves now to its
// end (never back). Sleeps can be made to report errors (EINTR) first.
class VirtualClock : public Kiv::Plc::Commons::Internal::Esm::Realtime::IRealtimeClock
{
public:
    explicit VirtualClock(TimePoint start = TimePoint()) : now(start) {}

    TimePoint Now() const override
    {
        const std::lock_guard<std::mutex> guard(this->lock);
        return this->now;
    }

    int SleepUntil(TimePoint wakeupTime) const override
    {
        const std::lock_guard<std::mutex> guard(this->lock);
        this->sleeps.push_back(wakeupTime);
        if (!this->sleepResults.empty())
        {
            const int result = this->sleepResults.front();
            this->sleepResults.pop_front();
            return result;
        }
        this->now = std::max(this->now, wakeupTime);
        return 0;
    }

    bool WaitUntil(Kiv::System::Commons::Threading::ConditionVariable&, Kiv::System::Commons::Threading::Mutex&,
                   TimePoint deadline) const override
    {
        const std::lock_guard<std::mutex> guard(this->lock);
        this->waits.push_back(deadline);
        this->now = std::max(this->now, deadline);
        return false;
    }

    void Set(TimePoint time)
    {
        const std::lock_guard<std::mutex> guard(this->lock);
        this->now = time;
    }

    // The next sleeps return these instead of sleeping.
    void FailNextSleeps(std::deque<int> results)
    {
        const std::lock_guard<std::mutex> guard(this->lock);
        this->sleepResults = std::move(results);
    }

    std::vector<TimePoint> Sleeps() const
    {
        const std::lock_guard<std::mutex> guard(this->lock);
        return this->sleeps;
    }

    std::vector<TimePoint> Waits() const
    {
        const std::lock_guard<std::mutex> guard(this->lock);
        return this->waits;
    }

private:
    mutable std::mutex lock;
    mutable TimePoint now;
    mutable std::vector<TimePoint> sleeps;
    mutable std::vector<TimePoint> waits;
    mutable std::deque<int> sleepResults;
};

inline TimePoint At(Duration sinceZero)
{
    return TimePoint(sinceZero);
}

// The message of the Kiv exception that action raises (its class checked by
// the caller where it matters), or what happened instead.
inline std::string MessageOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const Kiv::Exception& e)
    {
        return e.GetMessage().GetStdString();
    }
    catch (const std::exception& e)
    {
        return std::string("<std::exception> ") + e.what();
    }
    return "<no exception>";
}

// An application domain, a service factory, a log manager at Info with a
// recorder, and segment names of this test alone.
class RealtimeTest : public Kiv::System::Commons::Diagnostics::Logging::Tests::LoggingTest
{
protected:
    void SetUp() override
    {
        LoggingTest::SetUp();
        static std::atomic<int> counter{0};
        this->suffix = "-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        Kiv::Plc::Commons::Internal::Esm::SharedSegmentNaming::SetNameSuffix(this->suffix);
    }

    void TearDown() override
    {
        Kiv::Plc::Commons::Internal::Esm::SharedSegmentNaming::SetNameSuffix("");
        LoggingTest::TearDown();
    }

    std::vector<std::string> MessagesContaining(const std::string& text) const
    {
        std::vector<std::string> found;
        for (const std::string& message : this->recorder->GetMessages())
        {
            if (message.find(text) != std::string::npos)
            {
                found.push_back(message);
            }
        }
        return found;
    }

    std::string suffix;
};

} // namespace Kiv::Plc::Commons::Tests
