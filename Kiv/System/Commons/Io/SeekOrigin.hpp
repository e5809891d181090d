#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::System::Commons::Io
{

// The reference point of a seek.
enum class SeekOrigin : std::uint32_t
{
    None = 0,
    Begin = 1,
    Current = 2,
    End = 3
};

const Kiv::EnumDictionary<SeekOrigin>& GetEnumDictionary(SeekOrigin);

// Writes the name; a value without one is written as its number and sets failbit.
std::ostream& operator<<(std::ostream& os, SeekOrigin value);
// Reads one word and takes the value of that exact name; another word sets
// failbit and leaves the value unchanged.
std::istream& operator>>(std::istream& is, SeekOrigin& value);

} // namespace Kiv::System::Commons::Io
