#pragma once

#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

#include "Kiv/Plc/Commons/Internal/Esm/Realtime/IRealtimeClock.hpp"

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

} // namespace Kiv::Plc::Commons::Tests
