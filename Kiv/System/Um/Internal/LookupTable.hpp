#pragma once

#include <array>
#include <cstdint>

namespace Kiv::System::Um::Internal
{

// The 64 characters of salts and of encoded password hashes, "." first and
// "z" last.
class LookupTable
{
public:
    static LookupTable CreateLookup();

    // The character at index value & 0x3F: every byte maps to a character.
    char ConvertTo(std::uint8_t value) const noexcept { return table[value & 0x3F]; }

private:
    std::array<char, 64> table{};
};

} // namespace Kiv::System::Um::Internal
