#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::System::Commons::Security
{

// The lists of the identity and trust stores.
enum class SecurityListType : std::uint8_t
{
    TrustList = 0,
    IssuerList = 1,
    TrustCrlList = 2,
    IssuerCrlList = 3
};

const Kiv::EnumDictionary<SecurityListType>& GetEnumDictionary(SecurityListType);

// Writes the name; a value without one is written as its number and sets failbit.
std::ostream& operator<<(std::ostream& os, SecurityListType value);
// Reads one word and takes the value of that exact name (case-sensitive);
// another word sets failbit and leaves the value unchanged.
std::istream& operator>>(std::istream& is, SecurityListType& value);

} // namespace Kiv::System::Commons::Security
