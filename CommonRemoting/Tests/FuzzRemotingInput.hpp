#pragma once

#include "CommonRemoting/RemotingContext.hpp"
#include "CommonRemoting/Tests/MemoryTransportStream.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace CommonRemoting::Tests
{

// The connection a fuzz target reads its input from. The first byte picks
// it: bit 0 data tagging, bits 1-2 the protocol version (1 to 4); the bits
// above are the target's own (in mode). The remaining bytes are what arrives.
// The input must hold at least the first byte.
class FuzzRemotingInput
{
public:
    FuzzRemotingInput(const std::uint8_t* data, std::size_t size)
        : mode(data[0]),
          stream(std::vector<std::uint8_t>(data + 1, data + size)),
          context(&this->stream, &this->stream, (this->mode & 1) != 0)
    {
        this->context.header.versionAndFlags = static_cast<std::uint16_t>(((this->mode >> 1) & 3) + 1);
    }

    FuzzRemotingInput(const FuzzRemotingInput&) = delete;
    FuzzRemotingInput& operator=(const FuzzRemotingInput&) = delete;

    const std::uint8_t mode;
    MemoryTransportStream stream;
    RemotingContext context;
};

} // namespace CommonRemoting::Tests
