// Reads framed datagrams from arbitrary bytes: values, end tags and whole
// datagrams copied to a second stream.
#include "CommonRemoting/BinaryReader2.hpp"
#include "CommonRemoting/RemotingContext.hpp"
#include "CommonRemoting/Tests/MemoryTransportStream.hpp"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    CommonRemoting::StreamSettings settings;
    settings.readBufferSize = 16 + (data[0] & 0x3F);
    CommonRemoting::Tests::MemoryTransportStream stream(std::vector<std::uint8_t>(data + 1, data + size), settings);
    stream.maxPerReceive = 1 + (data[0] >> 6) * 5;
    stream.SetDatagramming(true);
    CommonRemoting::Tests::MemoryTransportStream target;
    target.SetDatagramming(true);
    CommonRemoting::RemotingContext context(&stream, &stream, false);
    CommonRemoting::BinaryReader2& reader = context.reader;
    char text[64];
    context.Run([&] {
        for (int round = 0; round < 64; ++round)
        {
            reader.ReadUint16(true);
            reader.ReadStringRaw(text, sizeof(text));
            stream.ReadDatagramEndTag();
            while (stream.CopyDatagram(target))
            {
            }
            target.Flush(true);
            if (stream.IsClosed())
            {
                break;
            }
        }
    });
    return 0;
}
