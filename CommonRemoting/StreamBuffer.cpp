#include "CommonRemoting/StreamBuffer.hpp"

#include "CommonRemoting/RemotingStreamBase.hpp"

#include <algorithm>
#include <cstring>

namespace CommonRemoting
{

namespace
{
constexpr std::int64_t maximumCapacity = 16 * 1024 * 1024;
} // namespace

void StreamBuffer::Resize(std::int64_t newCapacity, std::int32_t head, std::int32_t tail)
{
    head = std::max(head, 0);
    tail = std::max(tail, 0);
    std::int64_t wanted = std::clamp<std::int64_t>(newCapacity, std::int64_t{MinimumCapacity} + head + tail,
        maximumCapacity + head + tail);
    this->capacity = static_cast<std::int32_t>(wanted);
    this->headRoom = head;
    this->tailRoom = tail;
    this->buffer = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(this->capacity));
    this->status = 0;
    Reset();
}

void StreamBuffer::SetDatagramming(bool on)
{
    this->datagramming = on;
    Reset();
}

std::int32_t StreamBuffer::ReadData(std::uint8_t* bytes, std::int32_t n)
{
    std::int32_t count = std::min(std::max(n, 0), GetCount());
    if (count > 0)
    {
        std::memcpy(bytes, this->buffer.get() + this->end - GetCount(), static_cast<std::size_t>(count));
        this->begin += count;
    }
    if (GetCount() == 0)
    {
        Reset();
    }
    return count;
}

std::int32_t StreamBuffer::WriteData(const std::uint8_t* bytes, std::int32_t n)
{
    std::int32_t count = std::min(std::max(n, 0), GetRoom());
    if (count > 0)
    {
        std::memcpy(this->buffer.get() + this->end, bytes, static_cast<std::size_t>(count));
        this->end += count;
    }
    return count;
}

std::int32_t StreamBuffer::SkipData(std::int32_t n)
{
    std::int32_t count = std::min(std::max(n, 0), GetCount());
    this->begin += count;
    if (GetCount() == 0)
    {
        Reset();
    }
    return count;
}

std::int32_t StreamBuffer::CopyData(std::int32_t n, RemotingStreamBase& target)
{
    std::int32_t count = std::min(std::max(n, 0), GetCount());
    if (count > 0)
    {
        std::int32_t written =
            target.WriteBufferedData(this->buffer.get() + this->end - GetCount(), 0, count, true);
        if (written != count)
        {
            return -1;
        }
        SkipData(count);
    }
    return count;
}

std::int32_t StreamBuffer::Fill(RemotingStreamBase& stream, bool /*wait*/)
{
    if (!IsEmpty())
    {
        return GetCount();
    }
    Reset();
    std::int32_t received = stream.ReceiveData(this->buffer.get(), this->begin,
        this->capacity - this->headRoom - this->tailRoom, false);
    if (received > 0)
    {
        this->end += received;
    }
    return received;
}

bool StreamBuffer::Flush(RemotingStreamBase& stream, bool endOfDatagram)
{
    std::int32_t from = this->begin;
    if (!this->datagramming)
    {
        std::int32_t count = GetCount();
        if (count == 0)
        {
            return true;
        }
        std::int32_t sent = stream.SendData(this->buffer.get(), from, count, true);
        Reset();
        if (sent != count)
        {
            this->status = stream.GetState();
            return false;
        }
        return true;
    }
    std::int32_t count = GetCount();
    if (count == 0 && !endOfDatagram)
    {
        return true;
    }
    if (count == 0)
    {
        from += lengthRoom;
    }
    else
    {
        auto length = static_cast<std::uint32_t>(count);
        for (int i = 0; i < 4; ++i)
        {
            this->buffer[static_cast<std::size_t>(from + i)] = static_cast<std::uint8_t>(length >> (8 * i));
        }
    }
    if (endOfDatagram)
    {
        // Room for the marker is kept free by GetRoom.
        std::memset(this->buffer.get() + this->end, 0xFF, 4);
        this->end += 4;
    }
    std::int32_t total = this->end - from;
    std::int32_t sent = stream.SendData(this->buffer.get(), from, total, true);
    Reset();
    if (sent != total)
    {
        this->status = stream.GetState();
        return false;
    }
    return true;
}

void StreamBuffer::Dispose()
{
    this->buffer.reset();
    this->capacity = 0;
    this->headRoom = 0;
    this->tailRoom = 0;
    Reset();
}

} // namespace CommonRemoting
