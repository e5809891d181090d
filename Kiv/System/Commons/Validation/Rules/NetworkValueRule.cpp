#include "Kiv/System/Commons/Validation/Rules/NetworkValueRule.hpp"

#include "Kiv/System/Commons/Net/IpAddress.hpp"

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <utility>

namespace Kiv::System::Commons::Validation::Rules
{

namespace
{

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsAsciiAlphanumeric(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(c);
}

bool IsDigits(std::string_view text)
{
    for (const char c : text)
    {
        if (!IsDigit(c))
        {
            return false;
        }
    }
    return !text.empty();
}

String RemoveBlanks(const String& text)
{
    String result;
    result.reserve(text.size());
    for (const char c : text)
    {
        if (c != ' ')
        {
            result.push_back(c);
        }
    }
    return result;
}

// Splits at every separator, empty parts kept; false when there are more
// than N parts.
template <std::size_t N>
bool TrySplit(std::string_view text, char separator, std::array<std::string_view, N>& parts, std::size_t& count)
{
    count = 0;
    std::size_t from = 0;
    for (;;)
    {
        if (count == N)
        {
            return false;
        }
        const std::size_t at = text.find(separator, from);
        if (at == std::string_view::npos)
        {
            parts[count++] = text.substr(from);
            return true;
        }
        parts[count++] = text.substr(from, at - from);
        from = at + 1;
    }
}

// 0+
bool IsZeros(std::string_view text)
{
    return !text.empty() && text.find_first_not_of('0') == std::string_view::npos;
}

// 255|254|252|248|240|224|192|128|0+
bool IsMaskOctet(std::string_view text)
{
    static constexpr std::array<std::string_view, 8> values = {"255", "254", "252", "248", "240", "224", "192", "128"};
    for (const std::string_view value : values)
    {
        if (text == value)
        {
            return true;
        }
    }
    return IsZeros(text);
}

// [0-9]{1,4}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5]
bool TryParsePort(std::string_view text, unsigned& port)
{
    if (!IsDigits(text) || text.size() > 5 || (text.size() == 5 && text[0] == '0'))
    {
        return false;
    }
    unsigned value = 0;
    for (const char c : text)
    {
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 65535)
    {
        return false;
    }
    port = value;
    return true;
}

// One label of a host name: [0-9A-Za-z](?:(?:[0-9A-Za-z]|-){0,61}[0-9A-Za-z])?
bool IsHostnameLabel(std::string_view label)
{
    if (label.empty() || label.size() > 63 || !IsAsciiAlphanumeric(label.front()) || !IsAsciiAlphanumeric(label.back()))
    {
        return false;
    }
    for (const char c : label)
    {
        if (!IsAsciiAlphanumeric(c) && c != '-')
        {
            return false;
        }
    }
    return true;
}

// The address with its first octet as the most significant byte, so that
// numbers order as addresses do.
std::uint32_t ToOrderedNumber(const Net::IpAddress& address)
{
    const std::uint32_t word = address.GetAddress();
    std::array<unsigned char, 4> octets{};
    std::memcpy(octets.data(), &word, octets.size());
    return (std::uint32_t{octets[0]} << 24) | (std::uint32_t{octets[1]} << 16) | (std::uint32_t{octets[2]} << 8)
        | std::uint32_t{octets[3]};
}

} // namespace

const Kiv::EnumDictionary<NetworkValueType>& GetEnumDictionary(NetworkValueType)
{
    static const Kiv::EnumDictionary<NetworkValueType> dictionary("",
        {
            {NetworkValueType::None, "None"},
            {NetworkValueType::IPv4Address, "IPv4Address"},
            {NetworkValueType::IPv4AddressRange, "IPv4AddressRange"},
            {NetworkValueType::IPv4Subnet, "IPv4Subnet"},
            {NetworkValueType::Hostname, "Hostname"},
            {NetworkValueType::Port, "Port"},
            {NetworkValueType::PortRange, "PortRange"},
        });
    return dictionary;
}

NetworkValueRule::NetworkValueRule(String name, NetworkValueType type) : RuleBase<String>(std::move(name)), type(type)
{
}

bool NetworkValueRule::Test(const String& value, TestFailureMessages& messages) const
{
    bool (*check)(const String&) = nullptr;
    const char* message = nullptr;
    switch (this->type)
    {
    case NetworkValueType::IPv4Address:
        check = &ValidateIPv4Address;
        message = "{0} '{1}' is not a valid ipv4 address";
        break;
    case NetworkValueType::IPv4AddressRange:
        check = &ValidateIPv4AddressRange;
        message = "{0} '{1}' is not a valid ipv4 address (range)";
        break;
    case NetworkValueType::IPv4Subnet:
        check = &ValidateIPv4Subnet;
        message = "{0} '{1}' is not a valid ipv4 subnet";
        break;
    case NetworkValueType::Hostname:
        check = &ValidateHostname;
        message = "{0} '{1}' is not a valid hostname";
        break;
    case NetworkValueType::Port:
        check = &ValidatePort;
        message = "{0} '{1}' is not a valid port value";
        break;
    case NetworkValueType::PortRange:
        check = &ValidatePortRange;
        message = "{0} '{1}' is not a valid port (range) value";
        break;
    case NetworkValueType::None:
        break;
    }
    if (check == nullptr)
    {
        messages.Add(String::Format("{0} has invalid network value type", this->GetName()));
        return false;
    }
    if (!check(value))
    {
        messages.Add(String::Format(message, this->GetName(), value));
        return false;
    }
    return true;
}

String NetworkValueRule::ToString() const
{
    return String::Format("{0} is a valid network value from type: {1}", this->GetName(), this->type);
}

bool NetworkValueRule::ValidateIPv4Address(const String& text)
{
    Net::IpAddress address;
    return Net::IpAddress::TryParse(text, address);
}

bool NetworkValueRule::ValidateIPv4AddressRange(const String& text)
{
    const String compact = RemoveBlanks(text);
    std::array<std::string_view, 2> parts;
    std::size_t count = 0;
    if (!TrySplit(std::string_view(compact), '-', parts, count))
    {
        return false;
    }
    if (count == 1)
    {
        return ValidateIPv4Address(compact);
    }
    Net::IpAddress first;
    Net::IpAddress second;
    return Net::IpAddress::TryParse(String(parts[0]), first) && Net::IpAddress::TryParse(String(parts[1]), second)
        && ToOrderedNumber(first) < ToOrderedNumber(second);
}

bool NetworkValueRule::ValidateIPv4Subnet(const String& text)
{
    std::array<std::string_view, 4> parts;
    std::size_t count = 0;
    if (!TrySplit(std::string_view(text), '.', parts, count) || count != 4)
    {
        return false;
    }
    const auto& [a, b, c, d] = parts;
    return (a == "255" && b == "255" && c == "255" && IsMaskOctet(d))
        || (a == "255" && b == "255" && IsMaskOctet(c) && d == "0")
        || (a == "255" && IsMaskOctet(b) && IsZeros(c) && IsZeros(d))
        || (IsMaskOctet(a) && IsZeros(b) && IsZeros(c) && IsZeros(d));
}

bool NetworkValueRule::CheckIfIpAddress(const String& text)
{
    std::array<std::string_view, 4> parts;
    std::size_t count = 0;
    if (!TrySplit(std::string_view(text), '.', parts, count) || count != 4)
    {
        return false;
    }
    for (const std::string_view part : parts)
    {
        if (!IsDigits(part))
        {
            return false;
        }
    }
    return true;
}

bool NetworkValueRule::ValidateHostname(const String& text)
{
    if (CheckIfIpAddress(text))
    {
        return ValidateIPv4Address(text);
    }
    std::string_view name = text;
    if (name.empty() || name.size() > 255)
    {
        return false;
    }
    if (name.back() == '.')
    {
        name.remove_suffix(1);
    }
    for (;;)
    {
        const std::size_t dot = name.find('.');
        if (!IsHostnameLabel(name.substr(0, dot)))
        {
            return false;
        }
        if (dot == std::string_view::npos)
        {
            return true;
        }
        name.remove_prefix(dot + 1);
    }
}

bool NetworkValueRule::ValidatePort(const String& text)
{
    unsigned port = 0;
    return TryParsePort(std::string_view(RemoveBlanks(text)), port);
}

bool NetworkValueRule::ValidatePortRange(const String& text)
{
    if (ValidatePort(text))
    {
        return true;
    }
    const String compact = RemoveBlanks(text);
    std::array<std::string_view, 2> parts;
    std::size_t count = 0;
    unsigned first = 0;
    unsigned second = 0;
    return TrySplit(std::string_view(compact), '-', parts, count) && count == 2 && TryParsePort(parts[0], first)
        && TryParsePort(parts[1], second) && first < second;
}

} // namespace Kiv::System::Commons::Validation::Rules
