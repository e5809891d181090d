#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::System::Commons::Security
{

// The result of the operations that change identity and trust stores and
// their providers.
enum class SecurityConfigurationError : std::uint8_t
{
    None = 0,
    StoreNotFound = 1,
    ItemNotFound = 2,
    IOError = 3,
    ListTypeNotSupported = 4,
    DecodeError = 5,
    NotImplemented = 6,
    KeyTypeNotSupported = 7,
    ReadOnly = 8,
    UnknownError = 9,
    StoreExists = 10
};

const Kiv::EnumDictionary<SecurityConfigurationError>& GetEnumDictionary(SecurityConfigurationError);

// Writes the name; a value without one is written as its number and sets failbit.
std::ostream& operator<<(std::ostream& os, SecurityConfigurationError value);
// Reads one word and takes the value of that exact name (case-sensitive);
// another word sets failbit and leaves the value unchanged.
std::istream& operator>>(std::istream& is, SecurityConfigurationError& value);

} // namespace Kiv::System::Commons::Security
