#pragma once

#include <cstdint>

namespace CommonRemoting
{

// A millisecond time-out on the monotonic tick count; a negative time-out never expires.
class TimeoutWatch
{
public:
    TimeoutWatch(std::int32_t timeout, bool startNow);

    void Restart();
    bool HasTimeout() const;
    bool HasTimeoutInternal() const { return HasTimeout(); }
    // Milliseconds until the time-out (0 once it has passed); -1 when it never expires.
    std::int32_t GetRemaining() const;

private:
    std::int64_t start = 0;
    std::int64_t timeout;
};

} // namespace CommonRemoting
