// Reads one remoting header (checksum, token, extension) from arbitrary bytes.
#include "CommonRemoting/BinaryReader2.hpp"
#include "CommonRemoting/RemotingContext.hpp"
#include "CommonRemoting/RemotingHeader.hpp"
#include "CommonRemoting/Tests/MemoryTransportStream.hpp"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CommonRemoting::Tests::MemoryTransportStream stream(std::vector<std::uint8_t>(data, data + size));
    CommonRemoting::RemotingHeader header;
    CommonRemoting::RemotingContext context(&stream, &stream, true);
    context.Run([&] {
        int error = 0;
        while (header.Read(context.reader, error))
        {
        }
    });
    return 0;
}
