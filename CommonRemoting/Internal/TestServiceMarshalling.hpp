#pragma once

#include "CommonRemoting/BinaryReader2.hpp"
#include "CommonRemoting/BinaryWriter2.hpp"
#include "CommonRemoting/RemotingContext.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RscType.hpp"

#include <cstdint>

namespace CommonRemoting::Internal
{

// What the test services share: their fixed value forms and the bounds on the
// sizes that a request asks them to produce.
class TestServiceMarshalling
{
public:
    // Requests for more produced elements or stream bytes than this are
    // refused (0x2000000a, the request only): a test service must not let one
    // request make it write without end.
    static constexpr std::uint32_t MaxProducedElements = 65536;
    static constexpr std::uint32_t MaxProducedStreamBytes = 1u << 20;

    static std::uint8_t Tag(RscType type) noexcept { return static_cast<std::uint8_t>(type); }

    // A flag travels as tag 2 and one raw byte.
    static bool ReadFlag(BinaryReader2& reader)
    {
        reader.ReadTag(Tag(RscType::Bool));
        return reader.ReadRawByte() != 0;
    }
    // An Int32 as tag 8 and the raw 32-bit value.
    static std::uint32_t ReadInt32(BinaryReader2& reader)
    {
        reader.ReadTag(Tag(RscType::Int32));
        return reader.ReadUint32(true);
    }
    static void WriteInt32(BinaryWriter2& writer, std::uint32_t value)
    {
        writer.WriteTag(Tag(RscType::Int32));
        writer.WriteUint32(value, true);
    }
    static void WriteRawByte(BinaryWriter2& writer, std::uint8_t value) { writer.Write(&value, 1); }
    // The confirmation, then tag 8 and the raw count.
    static void WriteCountReply(BinaryWriter2& writer, std::uint32_t count)
    {
        writer.WriteConfirmation(false);
        WriteInt32(writer, count);
    }
    // Refuses a request whose count asks for more than limit; the request has
    // been read whole by then.
    static void CheckProducedCount(RemotingContext& context, std::uint32_t count, std::uint32_t limit)
    {
        if (count > limit)
        {
            context.AbortRequest(RemotingErrorCode::InvalidArgument, "Requested count too large");
        }
    }
};

} // namespace CommonRemoting::Internal
