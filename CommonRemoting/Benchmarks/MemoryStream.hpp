#pragma once

#include "CommonRemoting/RemotingStreamBase.hpp"
#include "CommonRemoting/StreamSettings.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace CommonRemoting::Benchmarks
{

// Storage that starts on a 4 KiB page. Where the source and the target of a
// large copy lie relative to each other within a page decides the speed of
// memmove on some processors (a target a few bytes after its source, modulo
// the page, copies more than ten times slower), so the benchmarks fix the
// placement of their buffers instead of leaving it to the heap.
template <class T>
struct PageAlignedAllocator
{
    using value_type = T;
    static constexpr std::align_val_t alignment{4096};

    PageAlignedAllocator() = default;
    template <class U>
    PageAlignedAllocator(const PageAlignedAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), alignment)); }
    void deallocate(T* pointer, std::size_t) noexcept { ::operator delete(pointer, alignment); }

    template <class U>
    bool operator==(const PageAlignedAllocator<U>&) const noexcept
    {
        return true;
    }
};

using PageAlignedBytes = std::vector<std::uint8_t, PageAlignedAllocator<std::uint8_t>>;

// A remoting stream over one growing byte vector: sends append to it, receives
// take from it in order (0, the peer's end, once all is read). With its
// capacity reserved beforehand no send allocates, so that an encoding
// benchmark measures the encoding and the stream's buffering, not the heap.
class MemoryStream : public RemotingStreamBase
{
public:
    explicit MemoryStream(const StreamSettings& settings = StreamSettings()) : RemotingStreamBase(settings) {}
    ~MemoryStream() override = default;

    void Reserve(std::size_t bytes) { this->bytes.reserve(bytes); }
    // Empty again, keeping the capacity.
    void Clear()
    {
        this->bytes.clear();
        this->position = 0;
    }
    // Reads the same bytes again.
    void Rewind() { this->position = 0; }
    const PageAlignedBytes& GetBytes() const noexcept { return this->bytes; }
    void SetBytes(const PageAlignedBytes& content)
    {
        this->bytes = content;
        this->position = 0;
    }

protected:
    std::int32_t ReceiveBlocking(std::uint8_t* target, std::int32_t n) override
    {
        return ReceiveNonBlocking(target, n);
    }
    std::int32_t SendBlocking(const std::uint8_t* source, std::int32_t n) override
    {
        return SendNonBlocking(source, n);
    }
    std::int32_t ReceiveNonBlocking(std::uint8_t* target, std::int32_t n) override
    {
        const auto count = static_cast<std::int32_t>(
            std::min<std::size_t>(static_cast<std::size_t>(std::max(n, 0)), this->bytes.size() - this->position));
        std::memcpy(target, this->bytes.data() + this->position, static_cast<std::size_t>(count));
        this->position += static_cast<std::size_t>(count);
        return count;
    }
    std::int32_t SendNonBlocking(const std::uint8_t* source, std::int32_t n) override
    {
        this->bytes.insert(this->bytes.end(), source, source + n);
        return n;
    }
    bool FlushInternal() override { return true; }
    void CloseInternal(bool) override {}

private:
    PageAlignedBytes bytes;
    std::size_t position = 0;
};

} // namespace CommonRemoting::Benchmarks
