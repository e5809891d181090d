#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::System::Commons::Net
{

// The level of a TLS alert; None for a level outside the protocol's two.
enum class TlsAlertLevel : std::int32_t
{
    None = 0,
    Warning = 1,
    Fatal = 2
};

const Kiv::EnumDictionary<TlsAlertLevel>& GetEnumDictionary(TlsAlertLevel);

// Writes the name; a value without one is written as its number and sets failbit.
std::ostream& operator<<(std::ostream& os, TlsAlertLevel value);
// Reads one word and takes the value of that exact name (case-sensitive);
// another word sets failbit and leaves the value unchanged.
std::istream& operator>>(std::istream& is, TlsAlertLevel& value);

} // namespace Kiv::System::Commons::Net
