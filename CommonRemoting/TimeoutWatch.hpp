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

private:
    std::int64_t start = 0;
    std::int64_t timeout;
};

} // namespace CommonRemoting
