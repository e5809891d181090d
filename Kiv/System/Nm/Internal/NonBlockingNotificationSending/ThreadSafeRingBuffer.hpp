#pragma once

#include "Kiv/System/Commons/Threading/ConditionVariable.hpp"
#include "Kiv/System/Commons/Threading/Mutex.hpp"
#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/RingBuffer.hpp"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <utility>

namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
{

// The ring buffer shared by any number of producers and one consumer.
//
// Locking: the mutex (not recursive) guards the ring buffer's slots, indexes
// and count and the stop flag; it is held only to move one item in or out,
// never while an item is worked on. The condition variable is signalled once
// per push and for all waiters when the queue stops. Producers never wait for
// space: a full queue refuses at once.
template <class T>
class ThreadSafeRingBuffer : private RingBuffer<T>
{
public:
    explicit ThreadSafeRingBuffer(std::uint32_t capacity) : RingBuffer<T>(capacity), mutex(false) {}

    ThreadSafeRingBuffer(const ThreadSafeRingBuffer&) = delete;
    ThreadSafeRingBuffer& operator=(const ThreadSafeRingBuffer&) = delete;

    std::uint32_t GetCapacity()
    {
        std::lock_guard<Kiv::System::Commons::Threading::Mutex> guard(this->mutex);
        return RingBuffer<T>::GetCapacity();
    }

    std::uint32_t GetCount()
    {
        std::lock_guard<Kiv::System::Commons::Threading::Mutex> guard(this->mutex);
        return RingBuffer<T>::GetCount();
    }

    // Moves the item in and wakes the consumer; false (the item untouched)
    // when the queue is full. Items pushed after Stop are accepted but never
    // taken.
    bool TryPush(T&& item)
    {
        std::lock_guard<Kiv::System::Commons::Threading::Mutex> guard(this->mutex);
        if (!RingBuffer<T>::TryPush(std::move(item)))
        {
            return false;
        }
        this->condition.NotifyOne();
        return true;
    }

    // Waits for an item and moves it out; false, at once, when the queue is
    // stopped (items still queued stay where they are).
    bool WaitAndPop(T& item)
    {
        std::lock_guard<Kiv::System::Commons::Threading::Mutex> guard(this->mutex);
        while (!this->stopped && RingBuffer<T>::IsEmpty())
        {
            this->condition.WaitInternal(this->mutex);
        }
        if (this->stopped)
        {
            return false;
        }
        return RingBuffer<T>::TryPop(item);
    }

    // Waits the given time on the monotonic clock, or less when the queue
    // stops meanwhile; false when it is stopped.
    bool WaitWhileRunning(std::uint32_t milliseconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        std::lock_guard<Kiv::System::Commons::Threading::Mutex> guard(this->mutex);
        while (!this->stopped)
        {
            // Pushes wake this wait too; it goes on until the deadline.
            if (!this->condition.WaitUntilInternal(this->mutex, deadline))
            {
                break;
            }
        }
        return !this->stopped;
    }

    // Sets the stop flag and wakes every waiter.
    void Stop()
    {
        std::lock_guard<Kiv::System::Commons::Threading::Mutex> guard(this->mutex);
        this->stopped = true;
        this->condition.NotifyAll();
    }

    bool IsStopped()
    {
        std::lock_guard<Kiv::System::Commons::Threading::Mutex> guard(this->mutex);
        return this->stopped;
    }

private:
    Kiv::System::Commons::Threading::Mutex mutex;
    Kiv::System::Commons::Threading::ConditionVariable condition;
    bool stopped = false;
};

} // namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
