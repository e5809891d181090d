#pragma once

#include <cstdint>
#include <span>

namespace Kiv::System::NmPayload::Io
{

// One named bit of a bus master's state word.
struct StateBit
{
    std::uint16_t mask;
    const char* text;
};

// The text of the first bit of the list that is set in the state, or "".
inline const char* FirstSetBit(std::uint16_t state, std::span<const StateBit> bits)
{
    for (const StateBit& bit : bits)
    {
        if ((state & bit.mask) != 0)
        {
            return bit.text;
        }
    }
    return "";
}

} // namespace Kiv::System::NmPayload::Io
