#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::Plc::Commons
{

// The 32-bit type code of every PLC variable, port and field: the base type in
// the low byte, the indirection and kind flags above it. The numbers and the
// names of the text form are shared with every library that exchanges PLC data.
enum class DataType : std::uint32_t
{
    None = 0x00,
    Void = 0x01,
    Bit = 0x02,
    Boolean = 0x03,
    UInt8 = 0x04,
    Int8 = 0x05,
    Char8 = 0x06,
    Char16 = 0x07,
    UInt16 = 0x08,
    Int16 = 0x09,
    UInt32 = 0x0A,
    Int32 = 0x0B,
    UInt64 = 0x0C,
    Int64 = 0x0D,
    Float32 = 0x0E,
    Float64 = 0x0F,
    // Below this marker: None, Void and the numeric, boolean and character types.
    Primitive = 0x20,
    DateTime = 0x21,
    IecTime = 0x22,
    IecTime64 = 0x23,
    IecDate = 0x24,
    IecDate64 = 0x25,
    IecDateTime = 0x26,
    IecDateTime64 = 0x27,
    IecTimeOfDay = 0x28,
    IecTimeOfDay64 = 0x29,
    StaticString = 0x2A,
    IecString = 0x2B,
    ClrString = 0x2C,
    String = 0x2D,
    StaticWString = 0x2E,
    IecWString = 0x2F,
    // Up to this marker: elementary types; above it complex ones with a type info of their own.
    Elementary = 0x40,
    ArrayElement = 0x41,
    Struct = 0x42,
    Class = 0x43,
    FunctionBlock = 0x44,
    Subsystem = 0x45,
    Program = 0x46,
    Component = 0x47,
    Library = 0x48,
    Complex = 0xFE,

    Pointer = 0x200,
    Array = 0x400,
    Enum = 0x800,
    Reference = 0x1000,
};

constexpr DataType operator|(DataType a, DataType b) noexcept
{
    return static_cast<DataType>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr DataType operator&(DataType a, DataType b) noexcept
{
    return static_cast<DataType>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr DataType operator~(DataType a) noexcept
{
    return static_cast<DataType>(~static_cast<std::uint32_t>(a));
}
constexpr DataType& operator|=(DataType& a, DataType b) noexcept
{
    return a = a | b;
}
constexpr DataType& operator&=(DataType& a, DataType b) noexcept
{
    return a = a & b;
}
// True when any bit of the flags is set in the code.
constexpr bool HasFlag(DataType code, DataType flags) noexcept
{
    return (static_cast<std::uint32_t>(code) & static_cast<std::uint32_t>(flags)) != 0;
}
// The low byte: the code without its indirection and kind flags.
constexpr std::uint8_t GetBaseTypeByte(DataType code) noexcept
{
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(code) & 0xFFu);
}
// A low byte from ArrayElement to Complex: a type described by a type info of its own.
constexpr bool IsComplexBaseType(DataType code) noexcept
{
    const std::uint8_t b = GetBaseTypeByte(code);
    return b > static_cast<std::uint8_t>(DataType::Elementary) && b <= static_cast<std::uint8_t>(DataType::Complex);
}

// The 234 names of the text form.
const Kiv::EnumDictionary<DataType>& GetEnumDictionary(DataType);

KIV_ENUM_STREAM_OPERATORS(DataType)

} // namespace Kiv::Plc::Commons
