#pragma once

#include <chrono>
#include <cstdint>

namespace Kiv::System::Commons::Chrono
{

// Measures the time between Start and Stop on the steady clock. A value
// without locks, used by one thread.
class Stopwatch
{
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = std::chrono::time_point<Clock, std::chrono::nanoseconds>;

    // The start time of a stopwatch that does not run: the clock's zero point.
    static constexpr TimePoint zeroTime{};

    // Throws InvalidOperationException "Stopwatch is yet running." when running.
    void Start();
    // Stores the time since Start and stops; the clock is read once and that
    // reading is written to now when given. Throws InvalidOperationException
    // "Stopwatch is not running." when not running.
    void Stop(TimePoint* now = nullptr);

    bool IsRunning() const noexcept
    {
        return this->startTime != zeroTime;
    }

    // Between the last Start and Stop; 0 before the first Stop.
    std::int64_t GetElapsedNanoseconds() const noexcept
    {
        return this->elapsed;
    }

    std::chrono::nanoseconds GetElapsed() const noexcept
    {
        return std::chrono::nanoseconds(this->elapsed);
    }

private:
    TimePoint startTime = zeroTime;
    std::int64_t elapsed = 0;
};

} // namespace Kiv::System::Commons::Chrono
