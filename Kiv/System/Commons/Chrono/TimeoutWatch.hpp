#pragma once

#include <chrono>
#include <cstdint>

namespace Kiv::System::Commons::Chrono
{

// Tells whether a timeout has run out since the watch was started, on the
// steady clock. A watch that was never started has the start time zero and
// so reports a timeout. A value without locks, used by one thread.
class TimeoutWatch
{
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = std::chrono::time_point<Clock, std::chrono::nanoseconds>;

    explicit TimeoutWatch(std::int64_t timeoutNs = 0, bool startNow = false);

    static TimePoint Now() noexcept
    {
        return Clock::now();
    }

    void Start() noexcept;
    void Start(std::int64_t timeoutNs) noexcept;

    // Nanoseconds since the start.
    std::int64_t GetElapsedTime() const noexcept;
    bool HasTimeout() const noexcept;

    std::int64_t GetTimeout() const noexcept
    {
        return this->timeout;
    }

    // Zero until the first Start.
    TimePoint GetStartTime() const noexcept
    {
        return this->startTime;
    }

private:
    TimePoint startTime{};
    std::int64_t timeout = 0;
};

} // namespace Kiv::System::Commons::Chrono
