#pragma once

#include <cstdint>
#include <string>

namespace CommonRemoting
{

// Conversions between the 32-bit address of the socket layer (network byte
// order in memory) and its dotted text.
class RemotingUtilities
{
public:
    static std::string IpAddressToString(std::uint32_t address);
    // The framework's ArgumentException passes through for a bad text.
    static std::uint32_t IpAddressFromString(const std::string& text);
};

} // namespace CommonRemoting
