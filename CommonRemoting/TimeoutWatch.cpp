#include "CommonRemoting/TimeoutWatch.hpp"

#include "CommonRemoting/RemotingEnvironment.hpp"

namespace CommonRemoting
{

TimeoutWatch::TimeoutWatch(std::int32_t timeout, bool startNow) : timeout(timeout)
{
    if (startNow)
    {
        Restart();
    }
}

namespace
{
// The tick count fits 63 bits for some hundred million years after boot.
std::int64_t Now()
{
    return static_cast<std::int64_t>(RemotingEnvironment::GetTickCount());
}
} // namespace

void TimeoutWatch::Restart()
{
    this->start = Now();
}

bool TimeoutWatch::HasTimeout() const
{
    if (this->timeout < 0)
    {
        return false;
    }
    return Now() - this->start >= this->timeout;
}

std::int32_t TimeoutWatch::GetRemaining() const
{
    if (this->timeout < 0)
    {
        return -1;
    }
    const std::int64_t left = this->timeout - (Now() - this->start);
    return left > 0 ? static_cast<std::int32_t>(left) : 0;
}

} // namespace CommonRemoting
