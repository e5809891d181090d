#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <iosfwd>

namespace Kiv::System::Rsc::Services
{

// The encoding of a string argument. On the wire each is announced by the tag
// of its string type (Ansi 26, Utf8 19, Utf16 30); None has no tag and is
// never written.
enum class RscStringEncoding : std::uint32_t
{
    None = 0,
    Ansi = 1,
    Utf8 = 2,
    Utf16 = 3,
};

const Kiv::EnumDictionary<RscStringEncoding>& GetEnumDictionary(RscStringEncoding);

// The name; a value without one writes its number and sets failbit.
std::ostream& operator<<(std::ostream& os, RscStringEncoding value);
// One word, compared case-sensitively; an unknown word sets failbit and leaves the value.
std::istream& operator>>(std::istream& is, RscStringEncoding& value);

} // namespace Kiv::System::Rsc::Services
