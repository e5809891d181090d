#include "Kiv/System/Commons/Threading/ThreadBinaryCompatibilityExtensions.hpp"

#include <utility>

namespace Kiv::System::Commons::Threading
{

ThreadBinaryCompatibilityExtensions::ThreadBinaryCompatibilityExtensions()
    : wakeupEvent(false), startableSemaphore(0), startSemaphore(0), startedSemaphore(0), isActive(true)
{
}

ThreadBinaryCompatibilityExtensions::~ThreadBinaryCompatibilityExtensions() = default;

void ThreadBinaryCompatibilityExtensions::ResetWakeupEvent()
{
    this->wakeupEvent.Reset();
}

bool ThreadBinaryCompatibilityExtensions::WaitForEventWakeup(Internal::ThreadEvent::Milliseconds timeout)
{
    return this->wakeupEvent.WaitOne(timeout);
}

void ThreadBinaryCompatibilityExtensions::PostWakeupEvent()
{
    this->wakeupEvent.Set();
}

// A semaphore wait with timeout 0 waits without limit.

void ThreadBinaryCompatibilityExtensions::StartThread()
{
    this->startSemaphore.Post();
}

void ThreadBinaryCompatibilityExtensions::WaitUntilStartThread()
{
    this->startSemaphore.Wait(0);
}

void ThreadBinaryCompatibilityExtensions::PostThreadIsStarted()
{
    this->startedSemaphore.Post();
}

void ThreadBinaryCompatibilityExtensions::WaitUntilThreadIsStarted()
{
    this->startedSemaphore.Wait(0);
}

void ThreadBinaryCompatibilityExtensions::PostThreadIsStartable()
{
    this->startableSemaphore.Post();
}

void ThreadBinaryCompatibilityExtensions::WaitUntilThreadIsStartable()
{
    this->startableSemaphore.Wait(0);
}

bool ThreadBinaryCompatibilityExtensions::WaitUntilThreadIsStartableFor(std::uint32_t timeoutMs)
{
    return this->startableSemaphore.Wait(timeoutMs == 0 ? 1 : timeoutMs);
}

void ThreadBinaryCompatibilityExtensions::EnterForeignCode()
{
    const std::lock_guard<std::mutex> guard(this->ownerLock);
    this->inForeignCode = true;
}

bool ThreadBinaryCompatibilityExtensions::LeaveForeignCode()
{
    const std::lock_guard<std::mutex> guard(this->ownerLock);
    this->inForeignCode = false;
    return !this->ownerGone;
}

bool ThreadBinaryCompatibilityExtensions::Abandon()
{
    const std::lock_guard<std::mutex> guard(this->ownerLock);
    if (this->inForeignCode)
    {
        this->ownerGone = true;
    }
    return this->ownerGone;
}

void ThreadBinaryCompatibilityExtensions::SetThreadService(std::unique_ptr<Ve::IThreadService> service)
{
    this->threadService = std::move(service);
}

Ve::IThreadService* ThreadBinaryCompatibilityExtensions::GetThreadService() const
{
    return this->threadService.get();
}

void ThreadBinaryCompatibilityExtensions::DeleteThreadService()
{
    // The service's destructor joins the thread, which may read the service
    // (its name, whether it is joinable) until it has ended: the pointer stays
    // until then.
    delete this->threadService.get();
    static_cast<void>(this->threadService.release());
}

void ThreadBinaryCompatibilityExtensions::SetIsActive(bool active)
{
    this->isActive = active;
}

bool ThreadBinaryCompatibilityExtensions::GetIsActive() const
{
    return this->isActive;
}

} // namespace Kiv::System::Commons::Threading
