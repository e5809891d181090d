#include "Kiv/Plc/Commons/DataTypeEnum.hpp"

#include <array>

namespace Kiv::Plc::Commons
{

using Kiv::System::Rsc::Services::RscType;

namespace
{

constexpr std::uint32_t PointerSize = sizeof(void*);
constexpr std::uint32_t PointerAlignment = alignof(void*);

// Codes with a size or alignment of their own; anything else has neither.
struct SizeAndAlignment
{
    std::uint32_t size;
    std::uint32_t alignment;
};

constexpr bool IsSizedPointer(std::uint32_t code) noexcept
{
    if ((code & 0xFFFFFF00u) != 0x200u)
    {
        return false;
    }
    const std::uint32_t b = code & 0xFFu;
    return (b >= 0x02 && b <= 0x0F && b != 0x07) || (b >= 0x21 && b <= 0x29) || b == 0x2A || b == 0x2B ||
           b == 0x2D || b == 0x2E || b == 0x2F || b == 0x42;
}

constexpr SizeAndAlignment Lookup(std::uint32_t code) noexcept
{
    if (IsSizedPointer(code))
    {
        return {PointerSize, PointerAlignment};
    }
    switch (code)
    {
    case 0x02: // Bit
    case 0x03: // Boolean
    case 0x04: // UInt8
    case 0x05: // Int8
    case 0x06: // Char8
        return {1, 1};
    case 0x08: // UInt16
    case 0x09: // Int16
        return {2, 2};
    case 0x0A: // UInt32
    case 0x0B: // Int32
    case 0x0E: // Float32
    case 0x22: // IecTime
        return {4, 4};
    case 0x0C: // UInt64
    case 0x0D: // Int64
    case 0x0F: // Float64
    case 0x21: // DateTime
    case 0x23: // IecTime64
    case 0x25: // IecDate64
    case 0x27: // IecDateTime64
    case 0x29: // IecTimeOfDay64
        return {8, 8};
    // Sized by their variable (the 32-bit date types included, as the tables
    // have always had them), aligned as given.
    case 0x24: // IecDate
    case 0x26: // IecDateTime
    case 0x28: // IecTimeOfDay
    case 0x2D: // String
        return {0, 4};
    case 0x2A: // StaticString
    case 0x2E: // StaticWString
        return {0, 2};
    // A pointer without a proper base: sized, without an alignment.
    case 0x220:
    case 0x600:
    case 0xA00:
        return {PointerSize, 0};
    default:
        return {0, 0};
    }
}

// RscType of the low bytes 2 to 0x42.
constexpr std::array<RscType, 65> BuildRscTable() noexcept
{
    std::array<RscType, 65> table{};
    for (auto& entry : table)
    {
        entry = RscType::None;
    }
    auto set = [&table](std::uint32_t b, RscType t) { table[b - 2] = t; };
    set(0x02, RscType::Bool);
    set(0x03, RscType::Bool);
    set(0x04, RscType::Uint8);
    set(0x05, RscType::Int8);
    set(0x06, RscType::Uint8);
    set(0x08, RscType::Uint16);
    set(0x09, RscType::Int16);
    set(0x0A, RscType::Uint32);
    set(0x0B, RscType::Int32);
    set(0x0C, RscType::Uint64);
    set(0x0D, RscType::Int64);
    set(0x0E, RscType::Real32);
    set(0x0F, RscType::Real64);
    set(0x21, RscType::DateTime);
    set(0x22, RscType::IecTime);
    set(0x23, RscType::IecTime64);
    set(0x24, RscType::IecDate);
    set(0x25, RscType::IecDate64);
    set(0x26, RscType::IecDateTime);
    set(0x27, RscType::IecDateTime64);
    set(0x28, RscType::IecTimeOfDay);
    set(0x29, RscType::IecTimeOfDay64);
    set(0x2A, RscType::String);
    set(0x2B, RscType::String);
    set(0x2D, RscType::String);
    set(0x2E, RscType::String);
    set(0x2F, RscType::String);
    set(0x42, RscType::Struct);
    return table;
}

constexpr std::array<RscType, 65> RscTable = BuildRscTable();

} // namespace

std::uint32_t DataTypeEnum::LookupSize(DataType code) noexcept
{
    return Lookup(static_cast<std::uint32_t>(code)).size;
}

std::uint32_t DataTypeEnum::LookupAlignment(DataType code) noexcept
{
    return Lookup(static_cast<std::uint32_t>(code)).alignment;
}

RscType DataTypeEnum::GetRscType() const noexcept
{
    if (HasFlag(value, DataType::Array))
    {
        return RscType::Array;
    }
    const std::uint32_t b = GetBaseTypeByte(value);
    if (b < 2 || b > 0x42)
    {
        return RscType::None;
    }
    return RscTable[b - 2];
}

} // namespace Kiv::Plc::Commons
