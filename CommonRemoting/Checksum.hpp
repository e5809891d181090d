#pragma once

#include <cstdint>

namespace CommonRemoting
{

// Running ones'-complement sum (RFC 1071, before complementing) of 16-bit words.
class Checksum
{
public:
    // Folded sum of at most 65535 words; does not touch the object.
    static std::uint16_t MakeXsum(const std::uint16_t* words, std::uint16_t count);

    // Stores the folded sum of all words.
    void Calculate(const std::uint16_t* words, std::uint32_t count);

    std::uint16_t GetValue() const noexcept { return this->value; }

private:
    std::uint16_t value = 0;
};

} // namespace CommonRemoting
