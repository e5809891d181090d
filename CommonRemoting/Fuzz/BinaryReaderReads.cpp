// Reads arbitrary bytes with the reads of the binary reader that the message
// skips do not reach: object tags and object strings, UTF-8 and UTF-16
// strings, struct array tags, the array, string-array, object-array and
// enumerator skips, and the session security token in its header and value
// forms. The first byte picks the connection (bit 0 data tagging, bits 1-2
// the protocol version); then each read is one selector byte, raw parameter
// bytes where it takes them, and its data.
// Bad input must end in an abort of the connection or an exception of the
// system's family, never in a crash, a hang or an unbounded allocation.
#include "CommonRemoting/BinaryReader2.hpp"
#include "CommonRemoting/RemotingContext.hpp"
#include "CommonRemoting/RemotingSecurityToken.hpp"
#include "CommonRemoting/Tests/FuzzRemotingInput.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Tests/FuzzProcessOnce.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{

using CommonRemoting::BinaryReader2;

// Smaller than many strings the fuzzer makes, so that truncation is reached.
// Buffers are exactly this size on the heap: a write beyond stops the fuzzer.
constexpr std::uint32_t Capacity = 24;

void RunRead(BinaryReader2& reader, std::uint8_t selector)
{
    switch (selector % 16)
    {
    case 0:
    {
        std::uint8_t type = 0;
        std::uint8_t elementType = 0;
        std::uint32_t n = 0;
        reader.ReadObjectTag(type, elementType, n);
        break;
    }
    case 1:
    {
        std::vector<char> buffer(Capacity);
        int encoding = 0;
        (void)reader.ReadObjectString(buffer.data(), Capacity, encoding);
        break;
    }
    case 2:
    {
        std::vector<std::uint16_t> buffer(Capacity);
        (void)reader.ReadStringUtf16(buffer.data(), Capacity);
        break;
    }
    case 3:
    {
        std::vector<std::uint16_t> buffer(Capacity);
        (void)reader.ReadStringUtf16Raw(buffer.data(), Capacity);
        break;
    }
    case 4:
    {
        const std::uint16_t fieldCount = static_cast<std::uint16_t>(reader.ReadRawByte());
        std::uint32_t n = 0;
        reader.ReadArrayTagStruct(fieldCount, n);
        break;
    }
    case 5: reader.SkipArray(); break;
    case 6: reader.SkipArray(reader.ReadRawByte()); break;
    case 7:
    {
        const std::uint8_t tag = reader.ReadRawByte();
        reader.SkipArrayElements(tag, reader.ReadUint32(true));
        break;
    }
    case 8: reader.SkipStringArray(); break;
    case 9: reader.SkipObjectArray(); break;
    case 10: reader.SkipObjectValue(reader.ReadRawByte()); break;
    case 11: reader.SkipEnumerator(); break;
    case 12:
    {
        const int encoding = reader.ReadRawByte();
        std::vector<char> buffer(Capacity);
        (void)reader.ReadString(encoding, buffer.data(), Capacity);
        break;
    }
    case 13:
    {
        CommonRemoting::RemotingSecurityToken token;
        token.ReadHeaderValue(reader);
        break;
    }
    case 14:
    {
        CommonRemoting::RemotingSecurityToken token;
        token.Deserialize(reader, (reader.ReadRawByte() & 1) != 0);
        break;
    }
    default: reader.SkipStringValue((selector & 0x10) != 0); break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Kiv::System::Commons::Tests::SetUpFuzzProcessOnce();
    if (size == 0)
    {
        return 0;
    }
    CommonRemoting::Tests::FuzzRemotingInput input(data, size);
    CommonRemoting::RemotingContext& context = input.context;
    for (int read = 0; read < 64; ++read)
    {
        std::int32_t aborted = 0;
        try
        {
            aborted = context.Run([&] { RunRead(context.reader, context.reader.ReadRawByte()); });
        }
        catch (const Kiv::Exception&)
        {
            // A refused value: the next read may still follow.
            continue;
        }
        if (aborted != 0)
        {
            break;
        }
    }
    return 0;
}
