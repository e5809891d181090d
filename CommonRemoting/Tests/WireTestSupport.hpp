#pragma once

#include "CommonRemoting/BinaryReader2.hpp"
#include "CommonRemoting/BinaryWriter2.hpp"
#include "CommonRemoting/RemotingAbort.hpp"
#include "CommonRemoting/RemotingContext.hpp"
#include "CommonRemoting/RemotingHeader.hpp"
#include "CommonRemoting/Tests/MemoryTransportStream.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace CommonRemoting::Tests
{

using Bytes = std::vector<std::uint8_t>;

// A context over one stream (read and written), without a session: the header
// is a copy of the given one (the default header without one).
struct StreamContext : RemotingContext
{
    StreamContext(RemotingStreamBase& stream, const RemotingHeader* request, bool tagging, bool clientSide = false)
        : StreamContext(&stream, &stream, request, tagging, clientSide)
    {
    }
    StreamContext(RemotingStreamBase* readerStream, RemotingStreamBase* writerStream, const RemotingHeader* request,
        bool tagging, bool clientSide = false)
        : RemotingContext(readerStream, writerStream, tagging)
    {
        if (request != nullptr)
        {
            header = *request;
        }
        SetClientSide(clientSide);
    }
};

// The bytes that one write action puts on the wire (flushed, no framing).
inline Bytes Encode(bool tagging, int version, const std::function<void(BinaryWriter2&)>& action)
{
    MemoryTransportStream stream;
    RemotingHeader header;
    header.versionAndFlags = static_cast<std::uint16_t>(version);
    StreamContext context(stream, &header, tagging);
    action(context.writer);
    stream.Flush(false);
    return stream.Sent();
}

// The code the arm point of an action's context resumes with when it aborts,
// or nothing when it succeeds.
inline std::optional<std::int32_t> AbortCodeOf(const std::function<void()>& action)
{
    try
    {
        action();
        return std::nullopt;
    }
    catch (const RemotingAbort& abort)
    {
        return abort.GetResultCode();
    }
}

// The bytes left unread in the reader's stream (buffered or not).
inline Bytes RestOf(BinaryReader2& reader)
{
    Bytes rest;
    for (;;)
    {
        try
        {
            rest.push_back(reader.ReadRawByte());
        }
        catch (const RemotingAbort&)
        {
            return rest;
        }
    }
}

} // namespace CommonRemoting::Tests
