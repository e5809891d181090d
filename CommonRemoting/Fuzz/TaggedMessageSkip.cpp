// Skips tagged messages and reads error bodies from arbitrary bytes. The first
// byte picks the mode: bit 0 data tagging, bit 1 datagramming, bits 2-3 the
// protocol version (1 to 4), bit 4 an error body instead of a message.
#include "CommonRemoting/BinaryReader2.hpp"
#include "CommonRemoting/RemotingContext.hpp"
#include "CommonRemoting/RemotingErrorInfo.hpp"
#include "CommonRemoting/RemotingHeader.hpp"
#include "CommonRemoting/Tests/MemoryTransportStream.hpp"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    const std::uint8_t mode = data[0];
    CommonRemoting::StreamSettings settings;
    settings.readBufferSize = 16 + (mode >> 5) * 16;
    CommonRemoting::Tests::MemoryTransportStream stream(std::vector<std::uint8_t>(data + 1, data + size), settings);
    stream.SetDatagramming((mode & 2) != 0);
    CommonRemoting::RemotingContext context(&stream, &stream, (mode & 1) != 0);
    context.header.versionAndFlags = static_cast<std::uint16_t>(((mode >> 2) & 3) + 1);
    context.SetClientSide(true);
    CommonRemoting::BinaryReader2& reader = context.reader;
    context.Run([&] {
        for (int message = 0; message < 64; ++message)
        {
            if ((mode & 0x10) != 0)
            {
                CommonRemoting::RemotingErrorInfo info;
                info.ReadConfirmation(context, (mode & 1) != 0);
            }
            else
            {
                reader.SkipRequest();
            }
        }
    });
    return 0;
}
