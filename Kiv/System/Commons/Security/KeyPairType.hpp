#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::System::Commons::Security
{

// The kinds of key the system creates and recognises. 255 lies outside the
// table and marks a store without a key.
enum class KeyPairType : std::uint8_t
{
    RSA_2048 = 0,
    RSA_4096 = 1,
    RSA_TPM_2048 = 2,
    ECDSA_TPM_SECP256R1 = 3
};

const Kiv::EnumDictionary<KeyPairType>& GetEnumDictionary(KeyPairType);

// Writes the name; a value without one is written as its number and sets failbit.
std::ostream& operator<<(std::ostream& os, KeyPairType value);
// Reads one word and takes the value of that exact name (case-sensitive);
// another word sets failbit and leaves the value unchanged.
std::istream& operator>>(std::istream& is, KeyPairType& value);

} // namespace Kiv::System::Commons::Security
