// Forwards one message from arbitrary bytes with the data pump. The first byte
// picks the mode: bit 0 source tagging, bit 1 target tagging, bit 2
// datagramming, bit 3 a response (header first) instead of a request.
#include "CommonRemoting/BinaryReader2.hpp"
#include "CommonRemoting/BinaryWriter2.hpp"
#include "CommonRemoting/DataPump.hpp"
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
    using namespace CommonRemoting;
    const std::uint8_t mode = data[0];
    Tests::MemoryTransportStream source(std::vector<std::uint8_t>(data + 1, data + size));
    Tests::MemoryTransportStream target;
    const bool datagramming = (mode & 4) != 0;
    source.SetDatagramming(datagramming);
    target.SetDatagramming(datagramming);
    RemotingContext sourceContext(&source, &source, (mode & 1) != 0);
    RemotingContext targetContext(&target, &target, (mode & 2) != 0);
    DataPump pump(sourceContext.reader, targetContext.writer);
    sourceContext.Run([&] {
        if (datagramming)
        {
            (mode & 8) != 0 ? pump.PumpDatagramResponse(true) : pump.PumpDatagramRequest(true);
        }
        else
        {
            (mode & 8) != 0 ? pump.PumpDataTagResponse(true) : pump.PumpDataTagRequest(true);
        }
    });
    return 0;
}
