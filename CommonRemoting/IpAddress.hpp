#pragma once

#include <cstdint>
#include <string>

namespace CommonRemoting
{

// An IPv4 address; the four bytes lie in memory in the order of the dotted text.
class IpAddress
{
public:
    IpAddress() noexcept = default;
    explicit IpAddress(std::uint32_t address) noexcept : address(address) {}

    std::uint32_t GetAddress() const noexcept { return this->address; }

    // True and the address stored when the text is accepted; output unchanged otherwise.
    static bool TryParse(const std::string& text, IpAddress& result);
    // Throws CommonRemotingException "Invalid IpAddress occurs: <text>".
    static IpAddress Parse(const std::string& text);
    std::string ToString() const;

private:
    std::uint32_t address = 0;
};

} // namespace CommonRemoting
