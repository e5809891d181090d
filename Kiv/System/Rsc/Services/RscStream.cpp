#include "Kiv/System/Rsc/Services/RscStream.hpp"

#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Io/Stream.hpp"
#include "Kiv/System/Rsc/Services/RemotingReader.hpp"
#include "Kiv/System/Rsc/Services/RemotingWriter.hpp"

namespace Kiv::System::Rsc::Services
{

using Kiv::System::Commons::InvalidOperationException;

void RscStream::CheckWriting(bool mustBeBegun) const
{
    if (writer == nullptr)
    {
        throw InvalidOperationException("Cannot write stream: {}", "writer not set");
    }
    if (mustBeBegun && !begun)
    {
        throw InvalidOperationException("Cannot write stream: {}", "not initialized");
    }
    if (!mustBeBegun && begun)
    {
        throw InvalidOperationException("Cannot write stream: {}", "yet initialized");
    }
}

void RscStream::CheckReading(bool mustBeBegun) const
{
    if (reader == nullptr)
    {
        throw InvalidOperationException("Cannot read stream: {}", "reader not set");
    }
    if (mustBeBegun && !begun)
    {
        throw InvalidOperationException("Cannot read stream: {}", "not initialized");
    }
    if (!mustBeBegun && begun)
    {
        throw InvalidOperationException("Cannot read stream: {}", "yet initialized");
    }
}

void RscStream::BeginWrite()
{
    CheckWriting(false);
    writer->BeginWriteStream(UnknownLength);
    begun = true;
}

void RscStream::Write(const std::uint8_t* data, std::uint32_t length)
{
    CheckWriting(true);
    writer->WriteStream(data, length, UnknownLength);
}

void RscStream::Flush()
{
    CheckWriting(true);
    writer->EndWriteStream();
    begun = false;
}

void RscStream::BeginRead()
{
    CheckReading(false);
    std::int32_t length = 0;
    reader->BeginReadStream(length, count, remaining);
    endRead = false;
    begun = true;
}

std::int32_t RscStream::Read(std::uint8_t* buffer, std::int32_t size)
{
    CheckReading(true);
    if (endRead)
    {
        return 0;
    }
    if (!reader->ReadStream(buffer, size, UnknownLength, count, remaining))
    {
        endRead = true;
        return 0;
    }
    return count;
}

void RscStream::Skip()
{
    if (!begun)
    {
        BeginRead();
    }
    std::uint8_t block[512];
    while (Read(block, sizeof(block)) > 0)
    {
    }
    begun = false;
}

void RscStream::DrainUnread(std::uint64_t maxBytes)
{
    if (reader == nullptr || endRead)
    {
        return;
    }
    if (!begun)
    {
        BeginRead();
    }
    std::uint8_t block[512];
    std::uint64_t drained = 0;
    while (drained <= maxBytes)
    {
        const std::int32_t n = Read(block, sizeof(block));
        if (n <= 0)
        {
            begun = false;
            return;
        }
        drained += static_cast<std::uint64_t>(n);
    }
}

void RscStream::SkipAfterFailure()
{
    try
    {
        if (begun && !endRead)
        {
            Skip();
        }
    }
    catch (const Kiv::Exception&)
    {
        // The stream cannot be passed any more: the connection reports that on the next value.
    }
    begun = false;
}

void RscStream::SerializeFrom(Kiv::System::Commons::Io::Stream& source)
{
    if (writer == nullptr)
    {
        throw InvalidOperationException("Cannot serialize from stream: writer not set.");
    }
    if (!begun)
    {
        BeginWrite();
    }
    std::uint8_t buffer[CopyBufferSize];
    for (;;)
    {
        std::uint32_t n = source.Read(buffer, sizeof(buffer), 0, sizeof(buffer));
        if (n == 0)
        {
            break;
        }
        Write(buffer, n);
    }
    Flush();
}

void RscStream::DeserializeTo(Kiv::System::Commons::Io::Stream& target)
{
    if (reader == nullptr)
    {
        throw InvalidOperationException("Cannot deserialize from stream: reader not set.");
    }
    if (!begun)
    {
        BeginRead();
    }
    std::uint8_t buffer[CopyBufferSize];
    try
    {
        for (;;)
        {
            std::int32_t n = Read(buffer, sizeof(buffer));
            if (n == 0)
            {
                target.Flush();
                begun = false;
                return;
            }
            target.Write(buffer, sizeof(buffer), 0, static_cast<std::uint32_t>(n));
        }
    }
    catch (const Kiv::Exception&)
    {
        SkipAfterFailure();
        throw;
    }
}

void RscStream::SerializeFrom(RscStream& source)
{
    if (writer == nullptr)
    {
        throw InvalidOperationException("Cannot serialize from stream: writer not set.");
    }
    if (source.reader == nullptr)
    {
        throw InvalidOperationException("Cannot deserialize from stream: reader not set.");
    }
    if (!source.begun)
    {
        source.BeginRead();
    }
    std::uint8_t buffer[CopyBufferSize];
    try
    {
        if (!begun)
        {
            BeginWrite();
        }
        for (;;)
        {
            std::int32_t n = source.Read(buffer, sizeof(buffer));
            if (n == 0)
            {
                source.begun = false;
                break;
            }
            Write(buffer, static_cast<std::uint32_t>(n));
        }
    }
    catch (const Kiv::Exception&)
    {
        source.SkipAfterFailure();
        throw;
    }
    Flush();
}

void RscStream::DeserializeTo(RscStream& target)
{
    target.SerializeFrom(*this);
}

} // namespace Kiv::System::Rsc::Services
