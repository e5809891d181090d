#include "Kiv/System/Commons/Io/NullStream.hpp"

#include "Kiv/System/Commons/Io/EndOfStreamException.hpp"

namespace Kiv::System::Commons::Io
{

bool NullStream::CanRead()
{
    return true;
}

bool NullStream::CanWrite()
{
    return true;
}

bool NullStream::CanSeek()
{
    return true;
}

std::uint32_t NullStream::GetLength()
{
    return 0;
}

void NullStream::SetLength(std::uint32_t)
{
}

std::uint32_t NullStream::GetPosition()
{
    return 0;
}

void NullStream::SetPosition(std::uint32_t)
{
}

void NullStream::Flush()
{
}

std::uint32_t NullStream::Seek(std::uint32_t, SeekOrigin)
{
    return 0;
}

std::uint32_t NullStream::Read(std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t)
{
    return 0;
}

void NullStream::Write(const std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t)
{
}

std::uint8_t NullStream::ReadByte()
{
    throw EndOfStreamException("ReadByte");
}

void NullStream::WriteByte(std::uint8_t)
{
}

void NullStream::InternalDispose()
{
}

} // namespace Kiv::System::Commons::Io
