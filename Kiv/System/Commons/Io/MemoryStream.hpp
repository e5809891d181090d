#pragma once

#include "Kiv/System/Commons/Io/Stream.hpp"

#include <cstdint>
#include <vector>

namespace Kiv::System::Commons::Io
{

// The stream over a byte array in memory. A fixed stream works on a window of
// the caller's array (which stays the caller's) and never grows; an
// expandable stream owns its array and replaces it by a larger one as data is
// written.
//
// Length, Position and Capacity are measured from the beginning of the
// window. A position may be set past the end: reading there gives nothing,
// writing there extends the content and fills the gap with zeros.
class MemoryStream : public Stream
{
public:
    static constexpr std::uint32_t minCapacity = 256;

    // An empty expandable stream.
    MemoryStream();
    // An empty expandable stream with an array of capacity bytes.
    explicit MemoryStream(std::uint32_t capacity);
    // A fixed stream over the whole array.
    MemoryStream(std::uint8_t* buffer, std::uint32_t bufferSize, bool writable = true);
    // A fixed stream over count bytes of the array from index.
    MemoryStream(std::uint8_t* buffer, std::uint32_t bufferSize, std::uint32_t index, std::uint32_t count,
        bool writable = true, bool exposable = false);
    ~MemoryStream() override;

    bool CanRead() override;
    bool CanWrite() override;
    bool CanSeek() override;
    std::uint32_t GetLength() override;
    void SetLength(std::uint32_t value) override;
    std::uint32_t GetPosition() override;
    void SetPosition(std::uint32_t value) override;
    void Flush() override;
    std::uint32_t Seek(std::uint32_t offset, SeekOrigin origin) override;
    std::uint32_t Read(std::uint8_t* buffer, std::uint32_t bufferSize, std::uint32_t offset,
        std::uint32_t count) override;
    void Write(const std::uint8_t* buffer, std::uint32_t bufferSize, std::uint32_t offset,
        std::uint32_t count) override;

    virtual std::uint32_t GetCapacity();
    virtual void SetCapacity(std::uint32_t value);
    // One write of the whole content to the destination.
    virtual void WriteTo(Stream& destination);

    std::vector<std::uint8_t> ToArray();

    void InternalConstructor(std::uint8_t* buffer, std::uint32_t bufferSize, std::uint32_t index,
        std::uint32_t count, bool writable, bool exposable);

protected:
    void InternalDispose() override;

private:
    // Makes room up to the array index required, growing an expandable stream.
    void EnsureCapacity(std::uint64_t required, const char* operation);
    void Reallocate(std::uint32_t newCapacity);
    // Zeros the bytes from the end of the content up to end, which lie in the
    // usable space: they may hold stale data of an earlier, longer content.
    void ClearGap(std::uint64_t end);

    std::uint8_t* buffer = nullptr;
    std::uint32_t bufferSize = 0;
    bool writable = false;
    // 64-bit: a position set past the 32-bit range of the array must not wrap
    // back into it.
    std::uint64_t position = 0;
    std::uint32_t length = 0;
    bool expandable = false;
    std::uint32_t capacity = 0;
    std::uint32_t origin = 0;
    bool exposable = false;
    bool ownsBuffer = false;
};

} // namespace Kiv::System::Commons::Io
