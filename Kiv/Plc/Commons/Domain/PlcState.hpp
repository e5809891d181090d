#pragma once

#include "Kiv/BasicString.hpp"

#include <cstdint>
#include <iosfwd>

namespace Kiv::Plc::Commons::Domain
{

// The state of the PLC: the low six bits (PlcStateValueMask) hold exactly one
// state, the higher bits (PlcStateFlagsMask) any combination of flags. Test the
// state with (value & PlcStateValueMask), never by comparing the whole word.
enum class PlcState : std::uint32_t
{
    None = 0,
    Ready = 1,
    Stop = 2,
    Running = 3,
    Halt = 4,
    Warning = 0x40,
    Error = 0x80,
    Suspended = 0x100,
    FatalError = 0x200,
    Blocked = 0x400,
    Loading = 0x1000,
    Starting = 0x2000,
    Stopping = 0x4000,
    Resetting = 0x8000,
    Changing = 0x10000,
    Hot = 0x20000,
    Forcing = 0x40000,
    Debugging = 0x80000,
    Warm = 0x100000,
    StartingDelayed = 0x200000,
    DcgFailed = 0x20000000,
    DcgNotPossible = 0x40000000,
    DcgRealTimeViolation = 0x80000000,
};

inline constexpr std::uint32_t PlcStateValueMask = 0x3F;
inline constexpr std::uint32_t PlcStateFlagsMask = 0xFFFFFFC0;
// Loading to Changing: a PLC operation is under way.
inline constexpr std::uint32_t PlcStateOperationMask = 0x1F000;

constexpr PlcState operator|(PlcState a, PlcState b) noexcept
{
    return static_cast<PlcState>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

// The text forms live in libKiv.Plc.Commons; the enumeration alone is usable
// without it (notification payloads carry it as a number).

// Names joined by "|"; an unnamed state number or bit gives "0x.." and sets failbit.
std::ostream& operator<<(std::ostream& os, PlcState value);
// Reads the rest of the line (the newline consumed); names split at "|", ","
// or ";", blanks around them ignored. Failure sets failbit, value unchanged.
std::istream& operator>>(std::istream& is, PlcState& value);

} // namespace Kiv::Plc::Commons::Domain

namespace Kiv
{
// The text form; throws Kiv::Exception when the value cannot be written with names.
String GetEnumString(Plc::Commons::Domain::PlcState value);
// Parses a combined value; false (value unchanged) when a piece is not a name.
bool TryGetEnumValue(const char* text, Plc::Commons::Domain::PlcState& value);
} // namespace Kiv
