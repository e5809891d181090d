#pragma once

#include "Kiv/BasicString.hpp"

#include <cstdint>

namespace Kiv::System::Commons::Net
{

// An IPv4 address. The word holds the four octets in network byte order: the
// first octet of the dotted text is the first byte of the word in memory, so
// the word goes to the socket service unchanged.
class IpAddress
{
public:
    static const IpAddress Empty;
    static const String localhostAddress;
    static const String localhostString1;
    static const String localhostString2;
    static const String localhostString3;

public:
    // 0.0.0.0
    IpAddress() noexcept = default;
    // The word as the socket layer holds it (network byte order in memory).
    explicit IpAddress(std::uint32_t address) noexcept : address(address) {}

    // The word in network byte order in memory.
    std::uint32_t GetAddress() const noexcept { return this->address; }

    // Dotted decimal, without leading zeros ("192.168.1.10").
    String ToString() const;

    // True when the text is "localhost", "Localhost" or "LOCALHOST" exactly.
    static bool IsLocalhostString(const String& text);

    // Four dotted decimal octets of one to three digits each, 0 to 255 (leading
    // zeros read as decimal), the whole text; the localhost texts stand for
    // 127.0.0.1. The result is written only on success; no exception for a bad
    // text.
    static bool TryParse(const String& text, IpAddress& result);

    // As TryParse; a bad text raises ArgumentException
    // "Invalid parameter value: 'input' = '<text>': Invalid IP address".
    static IpAddress Parse(const String& text);

private:
    std::uint32_t address = 0;
};

} // namespace Kiv::System::Commons::Net
