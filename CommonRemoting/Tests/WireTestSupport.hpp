#pragma once

#include "CommonRemoting/BinaryReader2.hpp"
#include "CommonRemoting/BinaryWriter2.hpp"
#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/RemotingHeader.hpp"
#include "CommonRemoting/Tests/MemoryTransportStream.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace CommonRemoting::Tests
{

using Bytes = std::vector<std::uint8_t>;

// The bytes that one write action puts on the wire (flushed, no framing).
inline Bytes Encode(bool tagging, int version, const std::function<void(BinaryWriter2&)>& action)
{
    MemoryTransportStream stream;
    RemotingHeader header;
    header.versionAndFlags = static_cast<std::uint16_t>(version);
    BinaryWriter2 writer(&stream, &header, tagging);
    action(writer);
    stream.Flush(false);
    return stream.Sent();
}

// The abort code a read action ends with, or nothing when it succeeds.
inline std::optional<std::int32_t> AbortCodeOf(const std::function<void()>& action)
{
    try
    {
        action();
        return std::nullopt;
    }
    catch (const CommonRemotingException& e)
    {
        return e.GetErrorCode();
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
        catch (const CommonRemotingException&)
        {
            return rest;
        }
    }
}

} // namespace CommonRemoting::Tests
