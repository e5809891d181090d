#pragma once

#include <cstdint>

namespace CommonRemoting
{

// The type tag of a value on the wire.
enum class RscType : std::uint8_t
{
    End = 0,
    Void = 1,
    Bool = 2,
    Char = 3,
    Int8 = 4,
    Uint8 = 5,
    Int16 = 6,
    Uint16 = 7,
    Int32 = 8,
    Uint32 = 9,
    Int64 = 10,
    Uint64 = 11,
    Real32 = 12,
    Real64 = 13,
    Struct = 18,
    String = 19,
    Array = 20,
    DateTime = 23,
    Version = 24,
    Guid = 25,
    AnsiString = 26,
    Object = 28,
    Utf16String = 30,
    Stream = 34,
    Enumerator = 35,
    SecureString = 36,
    SecurityToken = 39,
    Exception = 40,
    IecTime = 41,
    IecTime64 = 42,
    IecDate = 43,
    IecDate64 = 44,
    IecDateTime = 45,
    IecDateTime64 = 46,
    IecTimeOfDay = 47,
    IecTimeOfDay64 = 48,
    None = 255
};

// The string form inside objects under protocol versions below 4.
inline constexpr std::uint8_t ObjectStringTag = 14;
inline constexpr std::uint8_t EndTag = 0xFF;

// RscStringEncoding
enum class RscStringEncoding : std::uint8_t
{
    Ansi = 1,
    Utf8 = 2,
    Utf16 = 3
};

// The byte size of an elementary type 1 to 13; -1 for any other.
constexpr int ElementarySize(std::uint8_t type)
{
    switch (type)
    {
    case 1: return 0;
    case 2: case 4: case 5: return 1;
    case 3: case 6: case 7: return 2;
    case 8: case 9: case 12: return 4;
    case 10: case 11: case 13: return 8;
    default: return -1;
    }
}

} // namespace CommonRemoting
