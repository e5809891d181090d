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

void TimeoutWatch::Restart()
{
    this->start = RemotingEnvironment::GetTickCount();
}

bool TimeoutWatch::HasTimeout() const
{
    if (this->timeout < 0)
    {
        return false;
    }
    return RemotingEnvironment::GetTickCount() - this->start >= this->timeout;
}

std::int32_t TimeoutWatch::GetRemaining() const
{
    if (this->timeout < 0)
    {
        return -1;
    }
    const std::int64_t left = this->timeout - (RemotingEnvironment::GetTickCount() - this->start);
    return left > 0 ? static_cast<std::int32_t>(left) : 0;
}

} // namespace CommonRemoting
