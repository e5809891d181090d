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

// Output writes the name (a value without one: its number, and failbit);
// input takes the value of exactly that name (another word: failbit, value
// unchanged).
KIV_ENUM_STREAM_OPERATORS(ComponentCategory)

} // namespace Kiv::System::Acf
