#include "Kiv/System/Commons/Threading/AutoResetEvent2.hpp"

#include <mutex>

#include "Kiv/System/Commons/Threading/Internal/SlicedWait.hpp"
#include "Kiv/System/Commons/Threading/Thread.hpp"
#include "Kiv/System/Commons/Threading/ThreadState.hpp"

namespace Kiv::System::Commons::Threading
{

AutoResetEvent2::AutoResetEvent2(bool initiallySignalled)
    : count(initiallySignalled ? 1 : 0), mutex(false), condition(std::make_unique<ConditionVariable>())
{
}

AutoResetEvent2::~AutoResetEvent2() = default;

void AutoResetEvent2::Set()
{
    std::lock_guard<Mutex> guard(this->mutex);
    if (this->count < MaximumCount)
    {
        ++this->count;
    }
    this->condition->NotifyOne();
}

void AutoResetEvent2::Reset()
{
    std::lock_guard<Mutex> guard(this->mutex);
    if (this->count > 0)
    {
        --this->count;
    }
}

bool AutoResetEvent2::WaitOne(std::uint32_t timeoutMs)
{
    std::lock_guard<Mutex> guard(this->mutex);
    Thread::SetStateOfCurrentThread(ThreadState::WaitSleepJoin);
    const bool result = timeoutMs == 0 ? this->WaitOneInfinite() : this->TimedWaitOne(timeoutMs);
    // A wait that timed out found the count at 0 and takes nothing: taking
    // one would wrap the count to 255 signals nobody gave.
    if (this->count > 0)
    {
        --this->count;
    }
    Thread::SetStateOfCurrentThread(ThreadState::Running);
    return result;
}

bool AutoResetEvent2::TimedWaitOne(std::uint32_t timeoutMs)
{
    return Internal::WaitInSlices(this->mutex, *this->condition, timeoutMs, [this] { return this->count != 0; });
}

bool AutoResetEvent2::WaitOneInfinite()
{
    while (!this->TimedWaitOne(1000))
    {
    }
    return true;
}

} // namespace Kiv::System::Commons::Threading
