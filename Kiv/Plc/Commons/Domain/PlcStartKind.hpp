#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>

namespace Kiv::Plc::Commons::Domain
{

// The kind of a PLC start. One byte wide: a reader of a wider field (remote
// calls, shared memory) takes the low eight bits.
enum class PlcStartKind : std::uint8_t
{
    None = 0,
    Cold = 1,
    Warm = 2,
    Hot = 3, // only while the PLC state carries the flag Hot
    RestoreWarm = 4,
};

const Kiv::EnumDictionary<PlcStartKind>& GetEnumDictionary(PlcStartKind);
KIV_ENUM_STREAM_OPERATORS(PlcStartKind)

} // namespace Kiv::Plc::Commons::Domain
