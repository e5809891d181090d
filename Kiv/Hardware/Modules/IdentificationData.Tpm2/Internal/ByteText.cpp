#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/ByteText.hpp"

#include "Kiv/System/Commons/InvalidFormatException.hpp"

#include <algorithm>

namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
{

using System::Commons::InvalidFormatException;

void CheckInputArrayBounds(const std::vector<std::uint8_t>& data, std::uint32_t offset, std::uint32_t length)
{
    // In 64 bits: offset + length cannot wrap.
    const std::uint64_t size = data.size();
    if (size < std::max<std::uint64_t>(offset, length))
    {
        throw InvalidFormatException("Invalid length or offset outside of bounds");
    }
    if (size < std::uint64_t{offset} + length)
    {
        throw InvalidFormatException("Offset + length are outside of bounds");
    }
}

String BinStringToAscii(const std::vector<std::uint8_t>& data, std::uint32_t offset, std::uint32_t length)
{
    CheckInputArrayBounds(data, offset, length);
    std::string text;
    for (std::uint32_t i = offset; i < offset + length; ++i)
    {
        if (data[i] >= 0x20 && data[i] <= 0x7E)
        {
            text.push_back(static_cast<char>(data[i]));
        }
    }
    return String(text);
}

void CheckHexInputBounds(const std::vector<std::uint8_t>& data, std::uint32_t length)
{
    if (data.size() % 2 != 0)
    {
        throw InvalidFormatException("hexstring must have an even number of chars");
    }
    if (length % 2 != 0)
    {
        throw InvalidFormatException("hexstringlength must be an even number of chars");
    }
}

String HexStringToAscii(const std::vector<std::uint8_t>& data, std::uint32_t offset, std::uint32_t length)
{
    CheckHexInputBounds(data, length);
    CheckInputArrayBounds(data, offset, length);
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(std::size_t{length} * 2);
    for (std::uint32_t i = offset; i < offset + length; ++i)
    {
        text.push_back(digits[data[i] >> 4]);
        text.push_back(digits[data[i] & 0x0F]);
    }
    return String(text);
}

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
