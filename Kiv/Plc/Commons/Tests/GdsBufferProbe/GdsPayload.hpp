#pragma once

#include <cstdint>

namespace Kiv::Plc::Commons::Tests
{

// A numbered payload of Words words: every word follows from the number, so
// a reader tells a whole image from a torn one.
struct GdsPayload
{
    static constexpr std::uint32_t Words = 16;

    static std::uint32_t Word(std::uint32_t number, std::uint32_t index) noexcept
    {
        return (number * 2654435761u) ^ (index * 40503u + 0x9E3779B9u);
    }

    static void Fill(std::uint32_t* words, std::uint32_t number) noexcept
    {
        words[0] = number;
        for (std::uint32_t i = 1; i < Words; ++i)
        {
            words[i] = Word(number, i);
        }
    }

    // True when the image is whole (all zero counts as the image before the
    // first write).
    static bool IsWhole(const std::uint32_t* words) noexcept
    {
        const std::uint32_t number = words[0];
        for (std::uint32_t i = 1; i < Words; ++i)
        {
            if (words[i] != (number == 0 ? 0 : Word(number, i)))
            {
                return false;
            }
        }
        return true;
    }
};

} // namespace Kiv::Plc::Commons::Tests
