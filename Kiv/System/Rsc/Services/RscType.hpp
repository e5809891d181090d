#pragma once

#include "CommonRemoting/RscType.hpp"
#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <iosfwd>

namespace Kiv::System::Rsc::Services::Internal
{

// The byte of the transport's type tag: the values of RscType are the
// transport's, so that a type code and its data tag cannot drift apart.
constexpr std::uint8_t TransportTag(CommonRemoting::RscType tag) noexcept
{
    return static_cast<std::uint8_t>(tag);
}

} // namespace Kiv::System::Rsc::Services::Internal

namespace Kiv::System::Rsc::Services
{

// The type code of a value of a remote call; the same byte is its data tag on
// the wire. Values without an enumerator (14 to 17, 21, 22, 27, 29, 31 to 33,
// 37, 38) are not in use and have no name.
enum class RscType : std::uint8_t
{
    None = Internal::TransportTag(CommonRemoting::RscType::None),
    End = Internal::TransportTag(CommonRemoting::RscType::End),
    Void = Internal::TransportTag(CommonRemoting::RscType::Void),
    Bool = Internal::TransportTag(CommonRemoting::RscType::Bool),
    Char = Internal::TransportTag(CommonRemoting::RscType::Char),
    Int8 = Internal::TransportTag(CommonRemoting::RscType::Int8),
    Uint8 = Internal::TransportTag(CommonRemoting::RscType::Uint8),
    Int16 = Internal::TransportTag(CommonRemoting::RscType::Int16),
    Uint16 = Internal::TransportTag(CommonRemoting::RscType::Uint16),
    Int32 = Internal::TransportTag(CommonRemoting::RscType::Int32),
    Uint32 = Internal::TransportTag(CommonRemoting::RscType::Uint32),
    Int64 = Internal::TransportTag(CommonRemoting::RscType::Int64),
    Uint64 = Internal::TransportTag(CommonRemoting::RscType::Uint64),
    Real32 = Internal::TransportTag(CommonRemoting::RscType::Real32),
    Real64 = Internal::TransportTag(CommonRemoting::RscType::Real64),
    String = Internal::TransportTag(CommonRemoting::RscType::String),
    // Second name of 19; the name table names 19 "String" only.
    Utf8String = String,
    AnsiString = Internal::TransportTag(CommonRemoting::RscType::AnsiString),
    Utf16String = Internal::TransportTag(CommonRemoting::RscType::Utf16String),
    Struct = Internal::TransportTag(CommonRemoting::RscType::Struct),
    Array = Internal::TransportTag(CommonRemoting::RscType::Array),
    DateTime = Internal::TransportTag(CommonRemoting::RscType::DateTime),
    Version = Internal::TransportTag(CommonRemoting::RscType::Version),
    Guid = Internal::TransportTag(CommonRemoting::RscType::Guid),
    Object = Internal::TransportTag(CommonRemoting::RscType::Object),
    Stream = Internal::TransportTag(CommonRemoting::RscType::Stream),
    Enumerator = Internal::TransportTag(CommonRemoting::RscType::Enumerator),
    SecureString = Internal::TransportTag(CommonRemoting::RscType::SecureString),
    SecurityToken = Internal::TransportTag(CommonRemoting::RscType::SecurityToken),
    Exception = Internal::TransportTag(CommonRemoting::RscType::Exception),
    IecTime = Internal::TransportTag(CommonRemoting::RscType::IecTime),
    IecTime64 = Internal::TransportTag(CommonRemoting::RscType::IecTime64),
    IecDate = Internal::TransportTag(CommonRemoting::RscType::IecDate),
    IecDate64 = Internal::TransportTag(CommonRemoting::RscType::IecDate64),
    IecDateTime = Internal::TransportTag(CommonRemoting::RscType::IecDateTime),
    IecDateTime64 = Internal::TransportTag(CommonRemoting::RscType::IecDateTime64),
    IecTimeOfDay = Internal::TransportTag(CommonRemoting::RscType::IecTimeOfDay),
    IecTimeOfDay64 = Internal::TransportTag(CommonRemoting::RscType::IecTimeOfDay64),
};

// 38 names in declaration order; the first name of a value wins, so 19 is
// "String" and "Utf8String" parses to nothing.
const Kiv::EnumDictionary<RscType>& GetEnumDictionary(RscType);

// The name; a value without one writes its number and sets failbit.
std::ostream& operator<<(std::ostream& os, RscType value);
// One word, compared case-sensitively; an unknown word sets failbit and leaves the value.
std::istream& operator>>(std::istream& is, RscType& value);

} // namespace Kiv::System::Rsc::Services
