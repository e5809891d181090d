#pragma once

#include <cstdint>
#include <iosfwd>

#include "Kiv/EnumDictionary.hpp"

namespace Kiv::System::Commons::Chrono
{

// The unit of a Duration; its text is what follows the number in a duration
// text (100ms, 5s).
enum class DurationUnit : std::int32_t
{
    None = 0,
    Nanoseconds = 1,
    Microseconds = 2,
    Milliseconds = 3,
    Seconds = 4,
    Minutes = 5,
    Hours = 6
};

// The name table: None has the empty text; no text for unknown values.
const Kiv::EnumDictionary<DurationUnit>& GetEnumDictionary(DurationUnit);

// Writes the unit's text; a value outside the table sets failbit.
std::ostream& operator<<(std::ostream& os, DurationUnit unit);

// Reads one blank-delimited word and takes the unit whose text equals it
// exactly; any other word sets failbit and leaves the unit unchanged.
std::istream& operator>>(std::istream& is, DurationUnit& unit);

} // namespace Kiv::System::Commons::Chrono
