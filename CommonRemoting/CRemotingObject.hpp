#pragma once

#include "CommonRemoting/RemotingAllocator.hpp"

#include <cstddef>

namespace CommonRemoting
{

// Base of the library's heap classes: their memory goes through
// RemotingAllocator. No data and no virtual operations of its own.
class CRemotingObject
{
public:
    static void* operator new(std::size_t size) { return RemotingAllocator::Allocate(size); }
    static void operator delete(void* pointer) noexcept { RemotingAllocator::Free(pointer); }
    static void* operator new(std::size_t, void* address) noexcept { return address; }
    static void operator delete(void*, void*) noexcept {}
};

} // namespace CommonRemoting
