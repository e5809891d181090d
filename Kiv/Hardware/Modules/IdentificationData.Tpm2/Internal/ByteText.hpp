#pragma once

#include "Kiv/BasicString.hpp"

#include <cstdint>
#include <vector>

namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
{

// Byte ranges of TPM data as text. Every range is checked against the data
// first (InvalidFormatException): "Invalid length or offset outside of
// bounds" when the data is shorter than the offset or the length alone,
// "Offset + length are outside of bounds" when shorter than their sum.
void CheckInputArrayBounds(const std::vector<std::uint8_t>& data, std::uint32_t offset, std::uint32_t length);
// The printable characters (0x20 to 0x7E) of the range, every other byte left out.
String BinStringToAscii(const std::vector<std::uint8_t>& data, std::uint32_t offset, std::uint32_t length);
// InvalidFormatException for an odd data size or an odd length.
void CheckHexInputBounds(const std::vector<std::uint8_t>& data, std::uint32_t length);
// Two lower-case hexadecimal digits per byte of the range.
String HexStringToAscii(const std::vector<std::uint8_t>& data, std::uint32_t offset, std::uint32_t length);

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
