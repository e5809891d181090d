#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::System::Acf
{

// What kind of component a component is; the system manager leaves components
// of category None out of execution.
enum class ComponentCategory : std::uint8_t
{
    None = 0,
    System = 1,
    Service = 2,
    Custom = 3
};

const Kiv::EnumDictionary<ComponentCategory>& GetEnumDictionary(ComponentCategory);

// Writes the name; a value without one is written as its number and sets failbit.
std::ostream& operator<<(std::ostream& os, ComponentCategory value);
// Reads one word and takes the value of that exact name (case-sensitive);
// another word sets failbit and leaves the value unchanged.
std::istream& operator>>(std::istream& is, ComponentCategory& value);

} // namespace Kiv::System::Acf
