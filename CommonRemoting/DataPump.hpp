#pragma once

#include "CommonRemoting/RemotingHeader.hpp"

#include <cstdint>

namespace CommonRemoting
{

class BinaryReader2;
class BinaryWriter2;

// Copies one message value by value (with data tagging) or chunk by chunk (with
// datagramming) from a reader to a writer, which may sit on different streams.
// Tags are written with WriteTag, so they are dropped when the target has no
// data tagging. Nesting is followed to a bounded depth.
class DataPump
{
public:
    static constexpr int MaxDepth = 32;

    DataPump(BinaryReader2& reader, BinaryWriter2& writer) : reader(reader), writer(writer) {}

    void PumpData(std::uint64_t n);
    void PumpValue(std::uint8_t tag);
    // Fixed size of a tag's value; -1 when it has none. Tag 0 aborts.
    int GetValueSize(std::uint8_t tag);
    void PumpObject();
    void PumpStruct(std::uint16_t fieldCount);
    void PumpArray();
    void PumpStream();
    void PumpEnumerator();
    void PumpSecurityToken();
    void PumpException();
    // Copies a response header; false for an error response (its body copied too).
    bool PumpConfirmation(RemotingHeader& header);
    void PumpDataTagMessage();
    void PumpDataTagRequest(bool flush);
    void PumpDataTagResponse(bool flush);
    void PumpDatagramRequest(bool flush);
    void PumpDatagramResponse(bool flush);

private:
    class DepthGuard;

    std::uint8_t PumpTag();
    void PumpTagAndValue();
    void PumpDimensions(int dimensions, std::uint8_t elementTag, std::uint16_t fieldCount);
    void PumpStringBody();
    void Flush();
    void ErrorEnd(const RemotingHeader& header);

    BinaryReader2& reader;
    BinaryWriter2& writer;
    std::uint8_t buffer[256] = {};
    int depth = 0;
};

} // namespace CommonRemoting
