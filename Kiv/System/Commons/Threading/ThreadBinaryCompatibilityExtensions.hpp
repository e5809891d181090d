#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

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

    // A wait for the routine's end whose limit passed. The owner may go on
    // without the thread only while the thread runs code that is not the
    // thread class's own (the routine, a task): from then on the thread
    // touches nothing of its owner, and it deletes these extensions itself
    // when it ends.
    //
    // The thread marks where it runs foreign code; Leave is false once the
    // owner has gone. WithOwner runs f under the lock, unless the owner has
    // gone (then false). Abandon is true when the owner has gone now; false
    // when the thread is in its own code, which ends without waiting.
    void EnterForeignCode();
    bool LeaveForeignCode();
    template <class F>
    bool WithOwner(F&& f)
    {
        const std::lock_guard<std::mutex> guard(this->ownerLock);
        if (this->ownerGone)
        {
            return false;
        }
        f();
        return true;
    }
    bool Abandon();
    // A semaphore wait with a limit (milliseconds, at least 1).
    bool WaitUntilThreadIsStartableFor(std::uint32_t timeoutMs);

private:
    std::unique_ptr<Ve::IThreadService> threadService;
    Internal::ThreadEvent wakeupEvent;
    Semaphore startableSemaphore;
    Semaphore startSemaphore;
    Semaphore startedSemaphore;
    std::atomic<bool> isActive;
    std::mutex ownerLock;
    bool inForeignCode = false; // guarded by ownerLock
    bool ownerGone = false;     // guarded by ownerLock
};

} // namespace Kiv::System::Commons::Threading
