#include "CommonRemoting/RemotingAllocator.hpp"

namespace CommonRemoting
{

void* RemotingAllocator::Allocate(std::size_t size)
{
    return ::operator new(size);
}

void RemotingAllocator::Free(void* pointer) noexcept
{
    ::operator delete(pointer);
}

} // namespace CommonRemoting
