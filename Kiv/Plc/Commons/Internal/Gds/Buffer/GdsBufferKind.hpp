#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::Plc::Commons::Internal::Gds::Buffer
{

// Selects the class of a GDS buffer; the numbers are stored in the buffers'
// shared parts and written by name in the data space's configuration.
enum class GdsBufferKind : std::uint32_t
{
    None = 0,
    Default = 1,
    Single = 2,
    SingleUnsynced = 3,
    Quad = 4,
    Multi = 5,
    Double = 6,
    Ring = 7,
    Handshake = 8,
    AnsiC = 9,
    IoData = 10,
};

const Kiv::EnumDictionary<GdsBufferKind>& GetEnumDictionary(GdsBufferKind);

KIV_ENUM_STREAM_OPERATORS(GdsBufferKind)

// The reasons a read finds no new data.
enum class BufferError : std::uint32_t
{
    None = 0,
    DataNotValid = 1,
    Empty = 2,
    Overwritten = 3,
};

const Kiv::EnumDictionary<BufferError>& GetEnumDictionary(BufferError);

KIV_ENUM_STREAM_OPERATORS(BufferError)

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer
