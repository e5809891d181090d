#include "Kiv/System/Commons/Chrono/Stopwatch.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"

namespace Kiv::System::Commons::Chrono
{

void Stopwatch::Start()
{
    if (this->IsRunning())
    {
        throw InvalidOperationException("Stopwatch is yet running.");
    }
    this->startTime = Clock::now();
}

void Stopwatch::Stop(TimePoint* now)
{
    if (!this->IsRunning())
    {
        throw InvalidOperationException("Stopwatch is not running.");
    }
    const TimePoint stopTime = Clock::now();
    this->elapsed = (stopTime - this->startTime).count();
    this->startTime = zeroTime;
    if (now != nullptr)
    {
        *now = stopTime;
    }
}

} // namespace Kiv::System::Commons::Chrono
