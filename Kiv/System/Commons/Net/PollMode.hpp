#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::System::Commons::Net
{

// What a socket's Poll waits for; the value goes to the socket service
// unchanged (Read and Accept wait for input, Write and Connect until
// writable, None is refused).
enum class PollMode : std::uint32_t
{
    None = 0,
    Read = 1,
    Write = 2,
    Connect = 3,
    Accept = 4
};

const Kiv::EnumDictionary<PollMode>& GetEnumDictionary(PollMode);

// Writes the name; a value without one is written as its number and sets failbit.
std::ostream& operator<<(std::ostream& os, PollMode value);
// Reads one word and takes the value of that exact name (case-sensitive);
// another word sets failbit and leaves the value unchanged.
std::istream& operator>>(std::istream& is, PollMode& value);

} // namespace Kiv::System::Commons::Net
