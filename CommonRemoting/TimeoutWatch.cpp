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

} // namespace CommonRemoting
