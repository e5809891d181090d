#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
{

// A first-in first-out queue of fixed capacity over slots allocated once:
// pushing and popping move items into and out of existing slots and never
// allocate. Not synchronised (see ThreadSafeRingBuffer).
//
// A capacity of 0 gives a queue that refuses every item.
template <class T>
class RingBuffer
{
public:
    // Every slot starts as a default T.
    explicit RingBuffer(std::uint32_t capacity) : slots(capacity) {}

    std::uint32_t GetCapacity() const { return static_cast<std::uint32_t>(this->slots.size()); }
    std::uint32_t GetCount() const { return this->count; }
    bool IsEmpty() const { return this->count == 0; }
    bool IsFull() const { return this->count >= this->GetCapacity(); }

    // Moves the item in; false (the item untouched) when the queue is full.
    bool TryPush(T&& item)
    {
        if (this->IsFull())
        {
            return false;
        }
        this->slots[this->writeIndex] = std::move(item);
        this->writeIndex = (this->writeIndex + 1) % this->GetCapacity();
        ++this->count;
        return true;
    }

    // Moves the oldest item out and leaves a default T in its slot, so the
    // slot holds no resources of a call that was taken; false when empty.
    bool TryPop(T& item)
    {
        if (this->IsEmpty())
        {
            return false;
        }
        T& slot = this->slots[this->readIndex];
        item = std::move(slot);
        slot = T();
        this->readIndex = (this->readIndex + 1) % this->GetCapacity();
        --this->count;
        return true;
    }

private:
    std::vector<T> slots;
    std::uint32_t readIndex = 0;
    std::uint32_t writeIndex = 0;
    std::uint32_t count = 0;
};

} // namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
