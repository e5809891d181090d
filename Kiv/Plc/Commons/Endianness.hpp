#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

// The byte order of I/O data. It belongs to the framework root, but is built
// with the PLC commons library that every user of it links.
namespace Kiv
{

enum class Endianness : std::uint32_t
{
    None = 0,
    BigEndian = 1,
    LittleEndian = 2,
    // The controller's own order; an alias without a text of its own.
    Current = LittleEndian,
};

const Kiv::EnumDictionary<Endianness>& GetEnumDictionary(Endianness);

KIV_ENUM_STREAM_OPERATORS(Endianness)

} // namespace Kiv
