#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::System::Commons::Io
{

// What a file is opened for.
enum class FileAccess : std::uint32_t
{
    None = 0,
    Read = 1,
    Write = 2,
    ReadWrite = 3
};

const Kiv::EnumDictionary<FileAccess>& GetEnumDictionary(FileAccess);

// Writes the name; a value without one is written as its number and sets failbit.
std::ostream& operator<<(std::ostream& os, FileAccess value);
// Reads one word and takes the value of that exact name; another word sets
// failbit and leaves the value unchanged.
std::istream& operator>>(std::istream& is, FileAccess& value);

} // namespace Kiv::System::Commons::Io
