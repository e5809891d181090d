#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::System::Commons::Io
{

// How a file is opened: what happens when it exists or is missing. The file
// service of the operating-system layer decides what each mode means.
enum class FileMode : std::uint32_t
{
    None = 0,
    CreateNew = 1,
    Create = 2,
    Open = 3,
    OpenOrCreate = 4,
    Truncate = 5,
    Append = 6
};

const Kiv::EnumDictionary<FileMode>& GetEnumDictionary(FileMode);

// Writes the name; a value without one is written as its number and sets failbit.
std::ostream& operator<<(std::ostream& os, FileMode value);
// Reads one word and takes the value of that exact name; another word sets
// failbit and leaves the value unchanged.
std::istream& operator>>(std::istream& is, FileMode& value);

} // namespace Kiv::System::Commons::Io
