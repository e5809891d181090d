#pragma once

#include <cstdint>

namespace Kiv::System::Ve::Internal::Linux
{

// A range of memory locked into physical memory for as long as the object
// holds it. The operating system does not count locks: unlocking a range
// unlocks its pages for every holder.
//
// Whether locking worked is not looked at: a range that cannot be locked
// (the process's lock limit, missing privilege) stays pageable.
class LockedMemorySegment
{
public:
    LockedMemorySegment(void* address, std::uint32_t length);
    ~LockedMemorySegment();

    LockedMemorySegment(const LockedMemorySegment&) = delete;
    LockedMemorySegment& operator=(const LockedMemorySegment&) = delete;
    // The source is left empty and unlocks nothing.
    LockedMemorySegment(LockedMemorySegment&& other) noexcept;
    // Takes over the source's range; pages of the range held before are
    // unlocked, except those that the taken-over range covers.
    LockedMemorySegment& operator=(LockedMemorySegment&& other) noexcept;

    void* GetAddress() const noexcept
    {
        return this->address;
    }
    std::uint32_t GetLength() const noexcept
    {
        return this->length;
    }

private:
    void* address = nullptr;
    std::uint32_t length = 0;
};

} // namespace Kiv::System::Ve::Internal::Linux
