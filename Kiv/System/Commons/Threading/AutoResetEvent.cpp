#include "Kiv/System/Commons/Threading/AutoResetEvent.hpp"

#include <mutex>

#include "Kiv/System/Commons/Threading/Internal/SlicedWait.hpp"
#include "Kiv/System/Commons/Threading/Thread.hpp"
#include "Kiv/System/Commons/Threading/ThreadState.hpp"

namespace Kiv::System::Commons::Threading
{

AutoResetEvent::AutoResetEvent(bool initiallySignalled)
    : signalled(initiallySignalled), mutex(false), condition(std::make_unique<ConditionVariable>())
{
}

AutoResetEvent::~AutoResetEvent() = default;

void AutoResetEvent::Set()
{
    std::lock_guard<Mutex> guard(this->mutex);
    this->signalled = true;
    this->condition->NotifyOne();
}

void AutoResetEvent::Clear()
{
    std::lock_guard<Mutex> guard(this->mutex);
    this->signalled = false;
}

bool AutoResetEvent::WaitOne(std::uint32_t timeoutMs)
{
    std::lock_guard<Mutex> guard(this->mutex);
    Thread::SetStateOfCurrentThread(ThreadState::WaitSleepJoin);
    const bool result = timeoutMs == 0 ? this->WaitOneInfinite() : this->TimedWaitOne(timeoutMs);
    this->signalled = false;
    Thread::SetStateOfCurrentThread(ThreadState::Running);
    return result;
}

bool AutoResetEvent::TimedWaitOne(std::uint32_t timeoutMs)
{
    return Internal::WaitInSlices(this->mutex, *this->condition, timeoutMs, [this] { return this->signalled; });
}

bool AutoResetEvent::WaitOneInfinite()
{
    while (!this->TimedWaitOne(1000))
    {
    }
    return true;
}

} // namespace Kiv::System::Commons::Threading
