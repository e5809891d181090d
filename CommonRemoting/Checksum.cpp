#include "CommonRemoting/Checksum.hpp"

#include <algorithm>

namespace CommonRemoting
{

std::uint16_t Checksum::MakeXsum(const std::uint16_t* words, std::uint16_t count)
{
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        sum += words[i];
    }
    std::uint32_t s = (sum & 0xFFFFu) + (sum >> 16);
    s = s + (s >> 16);
    return static_cast<std::uint16_t>(s & 0xFFFFu);
}

void Checksum::Calculate(const std::uint16_t* words, std::uint32_t count)
{
    // Chunks of 32768 words keep the 32-bit accumulator of MakeXsum from overflowing.
    constexpr std::uint32_t chunk = 0x8000;
    std::uint32_t accumulator = 0;
    for (std::uint32_t done = 0; done < count;)
    {
        std::uint32_t n = std::min(chunk, count - done);
        std::uint32_t t = accumulator + MakeXsum(words + done, static_cast<std::uint16_t>(n));
        accumulator = (t + (t >> 16)) & 0xFFFFu;
        done += n;
    }
    this->value = static_cast<std::uint16_t>(accumulator);
}

} // namespace CommonRemoting
