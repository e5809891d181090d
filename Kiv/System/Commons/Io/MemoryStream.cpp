#include "Kiv/System/Commons/Io/MemoryStream.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/NotSupportedException.hpp"
#include "Kiv/System/Commons/OutOfMemoryException.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace Kiv::System::Commons::Io
{

namespace
{

constexpr std::uint64_t maxIndex = std::numeric_limits<std::uint32_t>::max();
constexpr const char* expandingNotSupported = "{0}: Expanding this MemoryStream is not supported";

void CheckRange(const void* buffer, std::uint32_t bufferSize, std::uint32_t offset, std::uint32_t count,
    const char* operation)
{
    if (buffer == nullptr)
    {
        throw ArgumentNullException("{0}: buffer", operation);
    }
    if (static_cast<std::uint64_t>(offset) + count > bufferSize)
    {
        throw ArgumentException("{0}: The size of the buffer is less than offset + count.", operation);
    }
}

std::uint8_t* Allocate(std::uint32_t size)
{
    auto* bytes = new (std::nothrow) std::uint8_t[size == 0 ? 1 : size]();
    if (bytes == nullptr)
    {
        throw OutOfMemoryException(OutOfMemoryException::defaultMessage);
    }
    return bytes;
}

} // namespace

MemoryStream::MemoryStream()
    : writable(true), expandable(true), ownsBuffer(true)
{
}

MemoryStream::MemoryStream(std::uint32_t capacity)
    : MemoryStream()
{
    if (capacity > 0)
    {
        this->buffer = Allocate(capacity);
        this->bufferSize = capacity;
        this->capacity = capacity;
    }
}

MemoryStream::MemoryStream(std::uint8_t* buffer, std::uint32_t bufferSize, bool writable)
{
    this->InternalConstructor(buffer, bufferSize, 0, bufferSize, writable, false);
}

MemoryStream::MemoryStream(std::uint8_t* buffer, std::uint32_t bufferSize, std::uint32_t index, std::uint32_t count,
    bool writable, bool exposable)
{
    this->InternalConstructor(buffer, bufferSize, index, count, writable, exposable);
}

MemoryStream::~MemoryStream()
{
    // Freeing an array cannot fail.
    this->Dispose();
}

void MemoryStream::InternalConstructor(std::uint8_t* buffer, std::uint32_t bufferSize, std::uint32_t index,
    std::uint32_t count, bool writable, bool exposable)
{
    if (buffer == nullptr)
    {
        throw ArgumentNullException("{0}: buffer", "InternalConstructor");
    }
    if (static_cast<std::uint64_t>(index) + count > bufferSize)
    {
        throw ArgumentException("{0}: The size of the buffer is less than index + count.", "InternalConstructor");
    }
    this->buffer = buffer;
    this->bufferSize = bufferSize;
    this->writable = writable;
    this->exposable = exposable;
    this->origin = index;
    this->position = index;
    this->length = index + count;
    this->capacity = index + count;
    this->expandable = false;
    this->ownsBuffer = false;
}

bool MemoryStream::CanRead()
{
    return true;
}

bool MemoryStream::CanWrite()
{
    return this->writable;
}

bool MemoryStream::CanSeek()
{
    return true;
}

std::uint32_t MemoryStream::GetLength()
{
    return this->length - this->origin;
}

std::uint32_t MemoryStream::GetPosition()
{
    return static_cast<std::uint32_t>(this->position - this->origin);
}

std::uint32_t MemoryStream::GetCapacity()
{
    return this->capacity - this->origin;
}

void MemoryStream::SetPosition(std::uint32_t value)
{
    this->position = static_cast<std::uint64_t>(this->origin) + value;
}

void MemoryStream::Flush()
{
    this->CheckDisposed();
}

std::uint32_t MemoryStream::Seek(std::uint32_t offset, SeekOrigin origin)
{
    this->CheckDisposed();
    std::uint32_t newPosition = 0;
    switch (origin)
    {
    case SeekOrigin::Begin:
        newPosition = offset;
        break;
    case SeekOrigin::Current:
        newPosition = this->GetPosition() + offset;
        break;
    case SeekOrigin::End:
        newPosition = this->GetLength() + offset;
        break;
    default:
        throw ArgumentException("{0}: origin", "Seek");
    }
    this->SetPosition(newPosition);
    return newPosition;
}

void MemoryStream::SetLength(std::uint32_t value)
{
    if (!this->expandable && value > this->GetCapacity())
    {
        throw NotSupportedException(expandingNotSupported, "SetLength");
    }
    this->CheckDisposed();
    if (!this->writable)
    {
        throw NotSupportedException("{0}: Cannot write to this MemoryStream", "SetLength");
    }
    const std::uint64_t newLength = static_cast<std::uint64_t>(this->origin) + value;
    if (newLength > this->length)
    {
        this->EnsureCapacity(newLength, "SetLength");
        this->ClearGap(newLength);
    }
    this->length = static_cast<std::uint32_t>(newLength);
    if (this->position > this->length)
    {
        this->position = this->length;
    }
}

void MemoryStream::SetCapacity(std::uint32_t value)
{
    this->CheckDisposed();
    if (!this->expandable && value != this->GetCapacity())
    {
        throw NotSupportedException("SetCapacity");
    }
    if (value < this->GetLength())
    {
        throw ArgumentOutOfRangeException("SetCapacity");
    }
    if (value == this->GetLength() || value == this->GetCapacity())
    {
        return;
    }
    this->Reallocate(value);
}

std::uint32_t MemoryStream::Read(std::uint8_t* buffer, std::uint32_t bufferSize, std::uint32_t offset,
    std::uint32_t count)
{
    this->CheckDisposed();
    CheckRange(buffer, bufferSize, offset, count, "Read");
    if (count == 0 || this->position >= this->length)
    {
        return 0;
    }
    const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, this->length - this->position));
    std::memcpy(buffer + offset, this->buffer + this->position, n);
    this->position += n;
    return n;
}

void MemoryStream::Write(const std::uint8_t* buffer, std::uint32_t bufferSize, std::uint32_t offset,
    std::uint32_t count)
{
    this->CheckDisposed();
    if (!this->writable)
    {
        throw NotSupportedException("{0}: Cannot write to this stream.", "Write");
    }
    CheckRange(buffer, bufferSize, offset, count, "Write");
    // 64-bit: a position set far out plus count must not wrap into the array.
    const std::uint64_t end = this->position + count;
    if (end > this->length)
    {
        this->EnsureCapacity(end, "Write");
        this->ClearGap(this->position);
    }
    if (count > 0)
    {
        std::memcpy(this->buffer + this->position, buffer + offset, count);
    }
    this->position = end;
    if (end >= this->length)
    {
        this->length = static_cast<std::uint32_t>(end);
    }
}

void MemoryStream::WriteTo(Stream& destination)
{
    this->CheckDisposed();
    // An expandable stream that never held data has no array yet.
    static const std::uint8_t none = 0;
    const std::uint8_t* bytes = this->buffer != nullptr ? this->buffer : &none;
    destination.Write(bytes, this->bufferSize, this->origin, this->GetLength());
}

std::vector<std::uint8_t> MemoryStream::ToArray()
{
    this->CheckDisposed();
    if (this->buffer == nullptr)
    {
        return {};
    }
    return std::vector<std::uint8_t>(this->buffer + this->origin, this->buffer + this->length);
}

void MemoryStream::InternalDispose()
{
    if (this->ownsBuffer)
    {
        delete[] this->buffer;
        this->buffer = nullptr;
    }
}

void MemoryStream::EnsureCapacity(std::uint64_t required, const char* operation)
{
    if (required <= this->capacity)
    {
        return;
    }
    if (!this->expandable || required > maxIndex)
    {
        throw NotSupportedException(expandingNotSupported, operation);
    }
    const std::uint64_t doubled = std::min<std::uint64_t>(2ULL * this->capacity, maxIndex);
    this->Reallocate(static_cast<std::uint32_t>(std::max<std::uint64_t>({required, minCapacity, doubled})));
}

void MemoryStream::Reallocate(std::uint32_t newCapacity)
{
    std::uint8_t* bytes = Allocate(newCapacity);
    if (this->buffer != nullptr && this->length > 0)
    {
        std::memcpy(bytes, this->buffer, this->length);
    }
    if (this->ownsBuffer)
    {
        delete[] this->buffer;
    }
    this->buffer = bytes;
    this->bufferSize = newCapacity;
    this->capacity = newCapacity;
}

void MemoryStream::ClearGap(std::uint64_t end)
{
    if (end > this->length)
    {
        std::memset(this->buffer + this->length, 0, end - this->length);
    }
}

} // namespace Kiv::System::Commons::Io
