#include "Kiv/System/Ve/Internal/Linux/LockedMemorySegment.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <utility>

namespace Kiv::System::Ve::Internal::Linux
{

namespace
{

struct PageSpan
{
    std::uintptr_t begin;
    std::uintptr_t end;
};

// The whole pages that a lock of the range touches.
PageSpan PagesOf(const void* address, std::uint32_t length)
{
    const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(address);
    return PageSpan{start / page * page, (start + length + page - 1) / page * page};
}

void UnlockPages(std::uintptr_t begin, std::uintptr_t end)
{
    if (end > begin)
    {
        munlock(reinterpret_cast<void*>(begin), static_cast<std::size_t>(end - begin));
    }
}

} // namespace

LockedMemorySegment::LockedMemorySegment(void* address, std::uint32_t length)
    : address(address)
    , length(length)
{
    if (this->address != nullptr)
    {
        mlock(this->address, this->length);
    }
}

LockedMemorySegment::~LockedMemorySegment()
{
    if (this->address != nullptr)
    {
        munlock(this->address, this->length);
    }
}

LockedMemorySegment::LockedMemorySegment(LockedMemorySegment&& other) noexcept
    : address(std::exchange(other.address, nullptr))
    , length(std::exchange(other.length, 0))
{
}

LockedMemorySegment& LockedMemorySegment::operator=(LockedMemorySegment&& other) noexcept
{
    if (this == &other)
    {
        return *this;
    }
    void* const oldAddress = std::exchange(this->address, std::exchange(other.address, nullptr));
    const std::uint32_t oldLength = std::exchange(this->length, std::exchange(other.length, 0));
    if (oldAddress != nullptr)
    {
        const PageSpan old = PagesOf(oldAddress, oldLength);
        if (this->address == nullptr)
        {
            UnlockPages(old.begin, old.end);
        }
        else
        {
            const PageSpan kept = PagesOf(this->address, this->length);
            UnlockPages(old.begin, std::min(old.end, kept.begin));
            UnlockPages(std::max(old.begin, kept.end), old.end);
        }
    }
    return *this;
}

} // namespace Kiv::System::Ve::Internal::Linux
