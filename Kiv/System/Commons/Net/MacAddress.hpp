#pragma once

#include "Kiv/BasicString.hpp"

#include <array>
#include <cstdint>

namespace Kiv::System::Commons::Net
{

// A six-byte hardware address, in transmission order, with its text form of
// six two-digit hexadecimal numbers ("00:A0:45:12:3B:FF").
class MacAddress
{
public:
    using Data = std::array<std::uint8_t, 6>;

    // 00:00:00:00:00:00
    MacAddress() noexcept = default;
    explicit MacAddress(const Data& data) noexcept : data(data) {}

    Data GetData() const noexcept { return this->data; }

    // Sets all six bytes to 0.
    void ClearMacAddress() noexcept;

    // The byte at the index; an index above 5 raises ArgumentOutOfRangeException
    // "Parameter is out of range: 'index' = '<index>'".
    std::uint8_t& operator[](unsigned index);
    const std::uint8_t& operator[](unsigned index) const;

    // Upper-case digits joined by ":".
    String ToString() const;

    // Six groups of two hexadecimal digits of either case, each pair of groups
    // separated by ":" or "-" (independently of the other separators); the
    // whole text up to its first zero character. The result is written only on
    // success; no exception for a bad text.
    static bool TryParse(const String& text, MacAddress& result);

    // As TryParse; a bad text raises ArgumentException
    // "Invalid parameter value: 'input' = '<text>': Invalid MAC address format".
    static MacAddress Parse(const String& text);

private:
    static void CheckIndex(unsigned index);

    Data data{};
};

bool operator==(const MacAddress& left, const MacAddress& right) noexcept;
bool operator!=(const MacAddress& left, const MacAddress& right) noexcept;

} // namespace Kiv::System::Commons::Net
