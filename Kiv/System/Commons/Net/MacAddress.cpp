#include "Kiv/System/Commons/Net/MacAddress.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"

#include <string_view>

namespace Kiv::System::Commons::Net
{

namespace
{

// "00:A0:45:12:3B:FF": six groups of two digits and five separators.
constexpr std::size_t textLength = 17;

// -1 for a character that is not a hexadecimal digit.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    return -1;
}

} // namespace

void MacAddress::ClearMacAddress() noexcept
{
    this->data.fill(0);
}

void MacAddress::CheckIndex(unsigned index)
{
    if (index >= std::tuple_size_v<Data>)
    {
        throw ArgumentOutOfRangeException(ArgumentOutOfRangeException::defaultMessage, "index", index);
    }
}

std::uint8_t& MacAddress::operator[](unsigned index)
{
    CheckIndex(index);
    return this->data[index];
}

const std::uint8_t& MacAddress::operator[](unsigned index) const
{
    CheckIndex(index);
    return this->data[index];
}

String MacAddress::ToString() const
{
    return String::Format("{0:02X}:{1:02X}:{2:02X}:{3:02X}:{4:02X}:{5:02X}", this->data[0], this->data[1],
        this->data[2], this->data[3], this->data[4], this->data[5]);
}

bool MacAddress::TryParse(const String& text, MacAddress& result)
{
    // Scanned by hand rather than with a regular expression, which would run
    // over outside text; the language is the same fixed-length one.
    std::string_view whole(text);
    whole = whole.substr(0, whole.find('\0'));
    if (whole.size() != textLength)
    {
        return false;
    }
    Data parsed{};
    for (std::size_t group = 0; group < parsed.size(); ++group)
    {
        const std::size_t at = group * 3;
        const int high = HexDigitValue(whole[at]);
        const int low = HexDigitValue(whole[at + 1]);
        if (high < 0 || low < 0)
        {
            return false;
        }
        if (group + 1 < parsed.size() && whole[at + 2] != ':' && whole[at + 2] != '-')
        {
            return false;
        }
        parsed[group] = static_cast<std::uint8_t>(high * 16 + low);
    }
    result.data = parsed;
    return true;
}

MacAddress MacAddress::Parse(const String& text)
{
    MacAddress result;
    if (!TryParse(text, result))
    {
        throw ArgumentException::Create("input", text, "Invalid MAC address format");
    }
    return result;
}

bool operator==(const MacAddress& left, const MacAddress& right) noexcept
{
    return left.GetData() == right.GetData();
}

bool operator!=(const MacAddress& left, const MacAddress& right) noexcept
{
    return !(left == right);
}

} // namespace Kiv::System::Commons::Net
