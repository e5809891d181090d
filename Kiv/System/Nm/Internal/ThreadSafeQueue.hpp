#pragma once

#include "Kiv/System/Commons/Threading/ConditionVariable.hpp"
#include "Kiv/System/Commons/Threading/Mutex.hpp"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

namespace Kiv::System::Nm::Internal
{

// The bounded queue between any number of senders and the one thread that
// empties it. It holds shared pointers; a null pointer is the end marker that
// tells the consumer to stop.
//
// Senders never wait: a full queue refuses at once. The end marker is not
// bound by the capacity, so stopping never waits for room either (a consumer
// that never ran would never make any).
//
// Locking: the mutex (not recursive) guards the sequence; it is held only to
// move one element in or out, never while an element is worked on. The
// condition variable is signalled once per element appended.
template <class T>
class ThreadSafeQueue
{
public:
    using Pointer = std::shared_ptr<T>;

    explicit ThreadSafeQueue(std::uint32_t capacity) : capacity(capacity), mutex(false) {}

    ThreadSafeQueue(const ThreadSafeQueue&) = delete;
    ThreadSafeQueue& operator=(const ThreadSafeQueue&) = delete;

    std::uint32_t GetCapacity() const noexcept
    {
        return this->capacity;
    }

    // Elements held, end markers included.
    std::size_t GetCount() const
    {
        std::lock_guard<Commons::Threading::Mutex> guard(this->mutex);
        return this->elements.size();
    }

    // Appends the element (not null) and wakes the consumer; false, storing
    // nothing, when the queue holds its capacity already.
    bool TryPush(Pointer element)
    {
        std::lock_guard<Commons::Threading::Mutex> guard(this->mutex);
        if (this->elements.size() >= this->capacity)
        {
            return false;
        }
        this->elements.push_back(std::move(element));
        this->condition.NotifyOne();
        return true;
    }

    // Appends the end marker behind everything queued, whatever the count.
    void PushEndMarker()
    {
        std::lock_guard<Commons::Threading::Mutex> guard(this->mutex);
        this->elements.push_back(nullptr);
        this->condition.NotifyOne();
    }

    // Waits while the queue is empty, then takes the front element out; null
    // is the end marker.
    Pointer WaitAndPop()
    {
        std::lock_guard<Commons::Threading::Mutex> guard(this->mutex);
        while (this->elements.empty())
        {
            this->condition.WaitInternal(this->mutex);
        }
        Pointer front = std::move(this->elements.front());
        this->elements.pop_front();
        return front;
    }

    // Removes everything; the number of elements removed that were not end
    // markers. The elements are released after the mutex.
    std::size_t Clear()
    {
        std::deque<Pointer> removed;
        {
            std::lock_guard<Commons::Threading::Mutex> guard(this->mutex);
            removed.swap(this->elements);
        }
        std::size_t count = 0;
        for (const Pointer& element : removed)
        {
            if (element != nullptr)
            {
                ++count;
            }
        }
        return count;
    }

private:
    const std::uint32_t capacity;
    mutable Commons::Threading::Mutex mutex;
    Commons::Threading::ConditionVariable condition;
    // Guarded by mutex.
    std::deque<Pointer> elements;
};

} // namespace Kiv::System::Nm::Internal
