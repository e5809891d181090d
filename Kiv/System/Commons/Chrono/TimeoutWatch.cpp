#include "Kiv/System/Commons/Chrono/TimeoutWatch.hpp"

namespace Kiv::System::Commons::Chrono
{

TimeoutWatch::TimeoutWatch(std::int64_t timeoutNs, bool startNow)
    : timeout(timeoutNs)
{
    if (startNow)
    {
        this->Start();
    }
}

void TimeoutWatch::Start() noexcept
{
    this->startTime = Now();
}

void TimeoutWatch::Start(std::int64_t timeoutNs) noexcept
{
    this->timeout = timeoutNs;
    this->Start();
}

std::int64_t TimeoutWatch::GetElapsedTime() const noexcept
{
    return (Now() - this->startTime).count();
}

bool TimeoutWatch::HasTimeout() const noexcept
{
    return this->GetElapsedTime() >= this->timeout;
}

} // namespace Kiv::System::Commons::Chrono
