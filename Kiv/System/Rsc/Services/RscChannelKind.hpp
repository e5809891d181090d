#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <iosfwd>

namespace Kiv::System::Rsc::Services
{

// The transport over which a served call arrived.
enum class RscChannelKind : std::uint32_t
{
    None = 0,
    Tcp = 1,
    Ipc = 2,
};

const Kiv::EnumDictionary<RscChannelKind>& GetEnumDictionary(RscChannelKind);

// The name; a value without one writes its number and sets failbit.
std::ostream& operator<<(std::ostream& os, RscChannelKind value);
// One word, compared case-sensitively; an unknown word sets failbit and leaves the value.
std::istream& operator>>(std::istream& is, RscChannelKind& value);

} // namespace Kiv::System::Rsc::Services
