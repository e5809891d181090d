#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::System::Commons::Net
{

// The directions a socket's Shutdown closes. One above the system's
// numbering: the sockets hand the service the value minus one.
enum class ShutdownMode : std::uint32_t
{
    None = 0,
    Read = 1,
    Write = 2,
    ReadWrite = 3
};

const Kiv::EnumDictionary<ShutdownMode>& GetEnumDictionary(ShutdownMode);

// Writes the name; a value without one is written as its number and sets failbit.
std::ostream& operator<<(std::ostream& os, ShutdownMode value);
// Reads one word and takes the value of that exact name (case-sensitive);
// another word sets failbit and leaves the value unchanged.
std::istream& operator>>(std::istream& is, ShutdownMode& value);

} // namespace Kiv::System::Commons::Net
