#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Layout
{

// How a data layout places its variables.
enum class DataLayoutKind : std::uint32_t
{
    None = 0,
    Explicit = 1,
    Sequential = 2,
    Sorted = 3,
};

const Kiv::EnumDictionary<DataLayoutKind>& GetEnumDictionary(DataLayoutKind);

KIV_ENUM_STREAM_OPERATORS(DataLayoutKind)

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Layout
