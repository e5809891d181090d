#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <iosfwd>

namespace Kiv::System::Rsc::Services
{

// The type code of a value of a remote call; the same byte is its data tag on
// the wire. Values without an enumerator (14 to 17, 21, 22, 27, 29, 31 to 33,
// 37, 38) are not in use and have no name.
enum class RscType : std::uint8_t
{
    None = 255,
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
    String = 19,
    // Second name of 19; the name table names 19 "String" only.
    Utf8String = 19,
    AnsiString = 26,
    Utf16String = 30,
    Struct = 18,
    Array = 20,
    DateTime = 23,
    Version = 24,
    Guid = 25,
    Object = 28,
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
};

// 38 names in declaration order; the first name of a value wins, so 19 is
// "String" and "Utf8String" parses to nothing.
const Kiv::EnumDictionary<RscType>& GetEnumDictionary(RscType);

// The name; a value without one writes its number and sets failbit.
std::ostream& operator<<(std::ostream& os, RscType value);
// One word, compared case-sensitively; an unknown word sets failbit and leaves the value.
std::istream& operator>>(std::istream& is, RscType& value);

} // namespace Kiv::System::Rsc::Services
