#pragma once

#include "Kiv/System/Commons/Threading/Mutex.hpp"
#include "Kiv/System/Nm/NonBlockingNotificationRegistration3ArgumentsBufferBase.hpp"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <numeric>
#include <optional>
#include <vector>

namespace Kiv::System::Nm
{

// A fixed pool of slots in which the arguments of a registration's sends wait
// until the sending thread builds the payload from them. All memory is taken
// at construction; Insert and Remove only copy TArgs (a tuple of plain
// values), so neither allocates.
//
// Locking: the mutex guards the slots, the next-free links and the free head;
// it is held only while one slot is written or read. Insert runs on the
// senders' threads, Remove on the sending thread.
template <class TArgs>
class NonBlockingNotificationRegistration3ArgumentsBuffer : public NonBlockingNotificationRegistration3ArgumentsBufferBase
{
public:
    explicit NonBlockingNotificationRegistration3ArgumentsBuffer(std::uint32_t capacity)
        : slots(capacity), links(capacity), mutex(true)
    {
        // Slot i links to slot i + 1; the value capacity ends the list.
        std::iota(this->links.begin(), this->links.end(), std::uint32_t(1));
    }

    std::uint32_t GetCapacity() const noexcept { return static_cast<std::uint32_t>(this->slots.size()); }

    // The slot that now holds the arguments; inserted false when the pool is full.
    InsertResult Insert(const TArgs& arguments)
    {
        std::lock_guard<Kiv::System::Commons::Threading::Mutex> guard(this->mutex);
        const std::uint32_t capacity = this->GetCapacity();
        if (this->freeHead >= capacity)
        {
            return InsertResult{capacity, false};
        }
        const std::uint32_t slotIndex = this->freeHead;
        this->slots[slotIndex] = arguments;
        this->freeHead = this->links[slotIndex];
        this->links[slotIndex] = capacity;
        return InsertResult{slotIndex, true};
    }

    // The arguments of a slot in use, which becomes free; no value for a slot
    // that is free or out of range.
    std::optional<TArgs> Remove(std::uint32_t slotIndex)
    {
        std::lock_guard<Kiv::System::Commons::Threading::Mutex> guard(this->mutex);
        if (!this->IsInUse(slotIndex))
        {
            return std::nullopt;
        }
        this->links[slotIndex] = this->freeHead;
        this->freeHead = slotIndex;
        return this->slots[slotIndex];
    }

    // The number of slots in use; for diagnostics and tests.
    std::uint32_t GetUsedCount()
    {
        std::lock_guard<Kiv::System::Commons::Threading::Mutex> guard(this->mutex);
        std::uint32_t used = 0;
        for (std::uint32_t slotIndex = 0; slotIndex < this->GetCapacity(); ++slotIndex)
        {
            used += this->IsInUse(slotIndex) ? 1 : 0;
        }
        return used;
    }

private:
    // A slot in use holds the link value capacity, but so does the last free
    // slot: a free slot is the free head or is linked from another slot.
    bool IsInUse(std::uint32_t slotIndex) const
    {
        return slotIndex < this->GetCapacity() && slotIndex != this->freeHead &&
            std::find(this->links.begin(), this->links.end(), slotIndex) == this->links.end();
    }

    std::vector<TArgs> slots;
    std::vector<std::uint32_t> links;
    std::uint32_t freeHead = 0;
    Kiv::System::Commons::Threading::Mutex mutex;
};

} // namespace Kiv::System::Nm
