#include "Kiv/System/Commons/Io/Stream.hpp"

#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Io/EndOfStreamException.hpp"
#include "Kiv/System/Commons/Io/NullStream.hpp"
#include "Kiv/System/Commons/ObjectDisposedException.hpp"

#include <array>

namespace Kiv::System::Commons::Io
{

// Constant-initialised: it exists before any other library code runs.
constinit NullStream Stream::Empty;

std::uint8_t Stream::ReadByte()
{
    std::uint8_t value = 0;
    if (this->Read(&value, 1, 0, 1) == 0)
    {
        throw EndOfStreamException("ReadByte");
    }
    return value;
}

void Stream::WriteByte(std::uint8_t value)
{
    this->Write(&value, 1, 0, 1);
}

void Stream::CopyTo(Stream& destination)
{
    constexpr std::uint32_t blockSize = 1024;
    std::array<std::uint8_t, blockSize> buffer{};
    std::uint32_t count = 0;
    do
    {
        count = this->Read(buffer.data(), blockSize, 0, blockSize);
        destination.Write(buffer.data(), blockSize, 0, count);
    } while (count != 0);
}

void Stream::Dispose()
{
    if (this->IsDisposed())
    {
        return;
    }
    try
    {
        this->InternalDispose();
    }
    catch (const Kiv::Exception&)
    {
        // The resource is gone whether or not releasing it succeeded; the
        // caller learns that what it wrote may be lost.
        this->disposed.store(true, std::memory_order_relaxed);
        throw;
    }
    this->disposed.store(true, std::memory_order_relaxed);
}

void Stream::Close()
{
    this->Dispose();
}

void Stream::CheckDisposed() const
{
    if (this->IsDisposed())
    {
        throw ObjectDisposedException("CheckDisposed");
    }
}

} // namespace Kiv::System::Commons::Io
