#pragma once

#include "Kiv/System/Commons/Io/SeekOrigin.hpp"

#include <atomic>
#include <cstdint>

namespace Kiv::System::Commons::Io
{

class NullStream;

// The byte stream of the system: a sequence of bytes with a position, read
// and written in blocks through a caller's buffer. Lengths, positions,
// offsets and counts are 32-bit.
//
// In Read and Write, bufferSize is the size of the caller's whole array and
// offset is where in it the transfer begins.
//
// A stream is open after construction; Dispose (or Close) releases its
// resource once. A failure to release is reported to the caller of Dispose
// (a failed close can mean lost data); the stream counts as disposed all the
// same. Destructors of the concrete streams dispose and cannot report, so an
// owner who cares about the outcome calls Close first.
//
// A stream belongs to one thread at a time.
class Stream
{
public:
    // A stream that is always empty and swallows what is written; usable from
    // any thread.
    static NullStream Empty;

    constexpr Stream() noexcept = default;
    virtual ~Stream() = default;

    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    virtual bool CanRead() = 0;
    virtual bool CanWrite() = 0;
    virtual bool CanSeek() = 0;
    virtual std::uint32_t GetLength() = 0;
    virtual void SetLength(std::uint32_t length) = 0;
    virtual std::uint32_t GetPosition() = 0;
    virtual void SetPosition(std::uint32_t position) = 0;
    virtual void Flush() = 0;
    virtual std::uint32_t Seek(std::uint32_t offset, SeekOrigin origin) = 0;
    // Returns the number of bytes read; 0 at the end of the stream.
    virtual std::uint32_t Read(std::uint8_t* buffer, std::uint32_t bufferSize, std::uint32_t offset,
        std::uint32_t count) = 0;
    virtual void Write(const std::uint8_t* buffer, std::uint32_t bufferSize, std::uint32_t offset,
        std::uint32_t count) = 0;
    // Throws EndOfStreamException "ReadByte" when no byte is left.
    virtual std::uint8_t ReadByte();
    virtual void WriteByte(std::uint8_t value);
    // Copies from the position to the end in blocks of 1024 bytes; it stops
    // only at a read of 0 bytes, so short reads before the end lose nothing.
    virtual void CopyTo(Stream& destination);

    // Releases the resource once; later calls do nothing. A failure of the
    // system's exception family is passed on after the stream is marked
    // disposed; any other exception leaves it open.
    void Dispose();
    void Close();

protected:
    // Throws ObjectDisposedException "CheckDisposed" once disposed.
    void CheckDisposed() const;
    bool IsDisposed() const noexcept
    {
        return this->disposed.load(std::memory_order_relaxed);
    }

    virtual void InternalDispose() = 0;

private:
    // Atomic only because Empty is shared by every thread; a stream of its own
    // is still used by one thread at a time.
    std::atomic<bool> disposed = false;
};

} // namespace Kiv::System::Commons::Io
