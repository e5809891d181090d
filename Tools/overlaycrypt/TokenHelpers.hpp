#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tools::overlaycrypt {

using Bytes = std::vector<std::uint8_t>;

// Where the kernel tells the TPM generation of the controller.
inline constexpr const char* DefaultTpmVersionFile = "/sys/class/tpm/tpm0/tpm_version_major";

// Standard Base64, padded, no line breaks.
std::string Base64Encode(const Bytes& bytes);

// Standard Base64, line breaks allowed; empty when the text is not Base64.
Bytes Base64Decode(const std::string& text);

// First line of the version file, "" when it is missing or unreadable; an error
// while examining the path (other than its absence) is thrown.
std::string ReadTpmVersion(const std::string& versionFile = DefaultTpmVersionFile);

// Random bytes from OpenSSL; false when the generator reports failure.
bool FillRandom(Bytes& bytes);

} // namespace Tools::overlaycrypt
