#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::System::Commons::Cryptography
{

enum class HashAlgorithm : std::uint32_t
{
    None = 0,
    Sha256 = 1,
    Sha512 = 2
};

const Kiv::EnumDictionary<HashAlgorithm>& GetEnumDictionary(HashAlgorithm);

// Writes the name; a value without one is written as its number and sets failbit.
std::ostream& operator<<(std::ostream& os, HashAlgorithm value);
// Reads one word and takes the value of that exact name (case-sensitive);
// another word sets failbit and leaves the value unchanged.
std::istream& operator>>(std::istream& is, HashAlgorithm& value);

} // namespace Kiv::System::Commons::Cryptography
