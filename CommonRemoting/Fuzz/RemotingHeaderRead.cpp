// Reads one remoting header (checksum, token, extension) from arbitrary bytes.
#include "CommonRemoting/BinaryReader2.hpp"
#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/RemotingHeader.hpp"
#include "CommonRemoting/Tests/MemoryTransportStream.hpp"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CommonRemoting::Tests::MemoryTransportStream stream(std::vector<std::uint8_t>(data, data + size));
    CommonRemoting::RemotingHeader header;
    CommonRemoting::BinaryReader2 reader(&stream, &header, true);
    try
    {
        int error = 0;
        while (header.Read(reader, error))
        {
        }
    }
    catch (const CommonRemoting::CommonRemotingException&)
    {
    }
    return 0;
}
