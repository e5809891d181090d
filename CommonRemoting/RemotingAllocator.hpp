#pragma once

#include <cstddef>
#include <new>

namespace CommonRemoting
{

// The one allocator of the library's heap objects (CRemotingObject and the
// objects of the platform factory): a single place to route the library's
// memory through.
class RemotingAllocator
{
public:
    // Throws std::bad_alloc when no memory is left.
    static void* Allocate(std::size_t size);
    static void Free(void* pointer) noexcept;
};

namespace Internal
{

// A standard allocator over RemotingAllocator, so that an object made with
// std::allocate_shared shares one allocation with its control block.
template <class T>
class RemotingStdAllocator
{
public:
    using value_type = T;

    RemotingStdAllocator() noexcept = default;
    template <class U>
    RemotingStdAllocator(const RemotingStdAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
        {
            throw std::bad_array_new_length();
        }
        return static_cast<T*>(RemotingAllocator::Allocate(n * sizeof(T)));
    }
    void deallocate(T* pointer, std::size_t) noexcept { RemotingAllocator::Free(pointer); }

    template <class U>
    bool operator==(const RemotingStdAllocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace Internal

} // namespace CommonRemoting
