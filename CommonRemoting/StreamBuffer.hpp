#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

namespace CommonRemoting
{

class RemotingStreamBase;

// The fixed-size receive or send buffer of a remoting stream. In datagram mode a
// send buffer keeps 4 bytes free in front of its data for the chunk length and
// room behind it for the end marker.
class StreamBuffer
{
public:
    // Smallest capacity accepted: room for a chunk length, an end marker and data.
    static constexpr std::int32_t MinimumCapacity = 16;

    StreamBuffer() = default;
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;

    // A capacity below MinimumCapacity (or beyond 16 MiB) is brought into range,
    // so that a bad setting cannot leave a buffer without usable room.
    void Resize(std::int64_t capacity, std::int32_t head, std::int32_t tail);
    void SetDatagramming(bool on);
    bool IsDatagramming() const noexcept { return this->datagramming; }

    // Bytes stored (the reserved chunk-length room not counted).
    std::int32_t GetCount() const noexcept
    {
        return this->end - this->begin - (this->datagramming ? lengthRoom : 0);
    }
    bool IsEmpty() const noexcept { return GetCount() == 0; }
    std::int32_t GetUsableSize() const noexcept
    {
        return this->capacity - this->headRoom - this->tailRoom - (this->datagramming ? 8 : 0);
    }
    std::int32_t GetRoom() const noexcept
    {
        // Measured from the buffer start, so that a partly read buffer does not
        // claim room that lies before its data. In datagram mode 8 more bytes stay
        // free, which keeps room for the end marker.
        const std::int32_t room = this->capacity - this->tailRoom - this->end - (this->datagramming ? 8 : 0);
        return room > 0 ? room : 0;
    }
    std::int32_t GetStatus() const noexcept { return this->status; }

    // Take up to n stored bytes; returns the count.
    std::int32_t ReadData(std::uint8_t* bytes, std::int32_t n);
    // Takes exactly n (> 0) bytes when all of them are stored, else takes
    // nothing and returns false. Inline: the tagged reader calls it for every
    // small value, and the general path costs a call chain per value.
    bool TakeExactly(std::uint8_t* bytes, std::int32_t n) noexcept
    {
        const std::int32_t count = GetCount();
        if (n <= 0 || count < n)
        {
            return false;
        }
        std::memcpy(bytes, this->buffer.get() + this->end - count, static_cast<std::size_t>(n));
        this->begin += n;
        if (count == n)
        {
            Reset();
        }
        return true;
    }
    // Stores exactly n (> 0) bytes when there is room for all, else stores nothing.
    bool PutExactly(const std::uint8_t* bytes, std::int32_t n) noexcept
    {
        if (n <= 0 || GetRoom() < n)
        {
            return false;
        }
        std::memcpy(this->buffer.get() + this->end, bytes, static_cast<std::size_t>(n));
        this->end += n;
        return true;
    }
    // Store up to n bytes; returns the count.
    std::int32_t WriteData(const std::uint8_t* bytes, std::int32_t n);
    std::int32_t SkipData(std::int32_t n);
    // Hand up to n stored bytes to the target stream; returns the count or -1.
    std::int32_t CopyData(std::int32_t n, RemotingStreamBase& target);
    // One receive into an empty buffer; the receive's result.
    std::int32_t Fill(RemotingStreamBase& stream, bool wait);
    // Sends the stored bytes (framed in datagram mode); see RemotingStreamBase::Flush.
    bool Flush(RemotingStreamBase& stream, bool endOfDatagram);
    void Dispose();

private:
    // Room kept in front of the data of a datagram send buffer for the chunk length.
    static constexpr std::int32_t lengthRoom = 4;

    void Reset() noexcept
    {
        this->begin = this->headRoom;
        this->end = this->begin + (this->datagramming ? lengthRoom : 0);
    }

    std::int32_t status = 0;
    bool datagramming = false;
    std::int32_t capacity = 0;
    std::int32_t headRoom = 0;
    std::int32_t tailRoom = 0;
    std::unique_ptr<std::uint8_t[]> buffer;
    // Offsets into buffer.
    std::int32_t begin = 0;
    std::int32_t end = 0;
};

} // namespace CommonRemoting
