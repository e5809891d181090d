#pragma once

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::Plc::Commons::Meta
{

// Flags that mark variables, ports and types.
enum class StandardAttribute : std::uint64_t
{
    None = 0,
    Hidden = 0x1,
    Input = 0x2,
    Output = 0x4,
    ReadOnly = 0x8,
    Retain = 0x10,
    Opc = 0x20,
    Dozu = 0x40,
    Nimbra = 0x80,
    Archive = 0x100,
    Invisible = 0x200,
    Assignable = 0x400,
    Redundant = 0x800,
};

// A set of the flags, as type infos hold it.
using StandardAttributes = StandardAttribute;

constexpr StandardAttribute operator|(StandardAttribute a, StandardAttribute b) noexcept
{
    return static_cast<StandardAttribute>(static_cast<std::uint64_t>(a) | static_cast<std::uint64_t>(b));
}
constexpr StandardAttribute operator&(StandardAttribute a, StandardAttribute b) noexcept
{
    return static_cast<StandardAttribute>(static_cast<std::uint64_t>(a) & static_cast<std::uint64_t>(b));
}

// The names of the set flags joined by "|"; "None" for no flag; bits without
// a name as one hexadecimal number at the end.
std::ostream& operator<<(std::ostream& os, StandardAttribute value);
// One word of names joined by "|"; an unknown name sets failbit and leaves the value.
std::istream& operator>>(std::istream& is, StandardAttribute& value);

} // namespace Kiv::Plc::Commons::Meta
