#pragma once

#include <atomic>
#include <memory>

#include "Kiv/System/Commons/Threading/Internal/ThreadEvent.hpp"
#include "Kiv/System/Commons/Threading/Semaphore.hpp"
#include "Kiv/System/Ve/IThreadService.hpp"

namespace Kiv::System::Commons::Threading
{

// The part of a Thread's state that the Thread reaches through one pointer:
// its thread service, its wake-up event and the three semaphores that hand
// the operating-system thread between its owner and its routine.
//
// The semaphores (all starting at 0) carry the handshake: the thread posts
// "startable" when it parks, Start posts "start" to release it, and the thread
// posts "started" just before it calls the routine. isActive turns false only
// when the Thread is destroyed; the parked thread then leaves its loop.
class ThreadBinaryCompatibilityExtensions
{
public:
    ThreadBinaryCompatibilityExtensions();
    ~ThreadBinaryCompatibilityExtensions();

    ThreadBinaryCompatibilityExtensions(const ThreadBinaryCompatibilityExtensions&) = delete;
    ThreadBinaryCompatibilityExtensions& operator=(const ThreadBinaryCompatibilityExtensions&) = delete;

    void ResetWakeupEvent();
    // True when the event was posted within the time.
    bool WaitForEventWakeup(Internal::ThreadEvent::Milliseconds timeout);
    void PostWakeupEvent();

    void StartThread();
    void WaitUntilStartThread();
    void PostThreadIsStarted();
    void WaitUntilThreadIsStarted();
    void PostThreadIsStartable();
    void WaitUntilThreadIsStartable();

    // The extensions keep the service for the Thread, which decides when it
    // goes (DeleteThreadService).
    void SetThreadService(std::unique_ptr<Ve::IThreadService> service);
    Ve::IThreadService* GetThreadService() const;
    void DeleteThreadService();

    void SetIsActive(bool active);
    bool GetIsActive() const;

private:
    std::unique_ptr<Ve::IThreadService> threadService;
    Internal::ThreadEvent wakeupEvent;
    Semaphore startableSemaphore;
    Semaphore startSemaphore;
    Semaphore startedSemaphore;
    std::atomic<bool> isActive;
};

} // namespace Kiv::System::Commons::Threading
