#include "Kiv/System/Commons/Net/IpAddress.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"

#include <array>
#include <cstring>
#include <string_view>

namespace Kiv::System::Commons::Net
{

const IpAddress IpAddress::Empty{};
const String IpAddress::localhostAddress("127.0.0.1");
const String IpAddress::localhostString1("localhost");
const String IpAddress::localhostString2("Localhost");
const String IpAddress::localhostString3("LOCALHOST");

namespace
{

// One octet of the dotted form: one to three decimal digits, at most 255.
// Written out by hand rather than with a regular expression, which would
// backtrack over outside text.
bool TryParseOctet(std::string_view text, std::uint8_t& octet)
{
    if (text.empty() || text.size() > 3)
    {
        return false;
    }
    unsigned value = 0;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
        {
            return false;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 255)
    {
        return false;
    }
    octet = static_cast<std::uint8_t>(value);
    return true;
}

} // namespace

String IpAddress::ToString() const
{
    std::array<std::uint8_t, 4> octets{};
    std::memcpy(octets.data(), &this->address, octets.size());
    return String::Format("{0}.{1}.{2}.{3}", octets[0], octets[1], octets[2], octets[3]);
}

bool IpAddress::IsLocalhostString(const String& text)
{
    return text == localhostString1 || text == localhostString2 || text == localhostString3;
}

bool IpAddress::TryParse(const String& text, IpAddress& result)
{
    const std::string_view whole = IsLocalhostString(text) ? std::string_view(localhostAddress) : std::string_view(text);
    std::array<std::uint8_t, 4> octets{};
    std::size_t from = 0;
    for (std::size_t i = 0; i < octets.size(); ++i)
    {
        const std::size_t dot = i + 1 < octets.size() ? whole.find('.', from) : whole.size();
        if (dot == std::string_view::npos || !TryParseOctet(whole.substr(from, dot - from), octets[i]))
        {
            return false;
        }
        from = dot + 1;
    }
    std::uint32_t address = 0;
    std::memcpy(&address, octets.data(), octets.size());
    result = IpAddress(address);
    return true;
}

IpAddress IpAddress::Parse(const String& text)
{
    IpAddress result;
    if (!TryParse(text, result))
    {
        throw ArgumentException::Create("input", text, "Invalid IP address");
    }
    return result;
}

} // namespace Kiv::System::Commons::Net
