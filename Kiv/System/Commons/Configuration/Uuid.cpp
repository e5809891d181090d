#include "Kiv/System/Commons/Configuration/Uuid.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"

#include <boost/random/mersenne_twister.hpp>
#include <boost/uuid/detail/random_provider.hpp>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <istream>
#include <ostream>

namespace Kiv::System::Commons::Configuration
{

namespace
{

// The byte of the stored order found at each position of the little-endian
// GUID layout (and the other way round: the swap is its own inverse).
constexpr std::array<std::size_t, Uuid::byteCount> littleEndianOrder{
    3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};

constexpr std::size_t textLength = 36;

bool IsHyphenAfter(std::size_t byteIndex)
{
    return byteIndex == 3 || byteIndex == 5 || byteIndex == 7 || byteIndex == 9;
}

// The value of a hexadecimal digit of either case; -1 for anything else.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    return -1;
}

String FormatText(const unsigned char* bytes, bool upperCase)
{
    const char* const digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    String text;
    text.reserve(textLength);
    for (std::size_t i = 0; i < Uuid::byteCount; ++i)
    {
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 0x0F]);
        if (IsHyphenAfter(i))
        {
            text.push_back('-');
        }
    }
    return text;
}

// Reads 32 digits from the text up to its first NUL: an opening brace first
// asks for a closing one after the last digit; a hyphen after the 8th digit
// asks for hyphens after the 8th, 12th, 16th and 20th. What follows the digits
// (or the closing brace) is not looked at.
bool TryScan(const char* text, boost::uuids::uuid& value)
{
    const char* cursor = text;
    const bool braced = *cursor == '{';
    if (braced)
    {
        ++cursor;
    }
    bool hyphenated = false;
    for (std::size_t i = 0; i < Uuid::byteCount; ++i)
    {
        if (i == 4)
        {
            hyphenated = *cursor == '-';
        }
        if (hyphenated && (i == 4 || i == 6 || i == 8 || i == 10))
        {
            if (*cursor != '-')
            {
                return false;
            }
            ++cursor;
        }
        const int high = HexValue(*cursor);
        if (high < 0)
        {
            return false;
        }
        ++cursor;
        const int low = HexValue(*cursor);
        if (low < 0)
        {
            return false;
        }
        ++cursor;
        value.data[i] = static_cast<std::uint8_t>((high << 4) | low);
    }
    return !braced || *cursor == '}';
}

} // namespace

Uuid::Uuid() noexcept : value{}
{
}

Uuid Uuid::Empty()
{
    static const Uuid empty;
    return empty;
}

Uuid Uuid::Create(const unsigned char* bytes)
{
    Uuid uuid;
    std::memcpy(uuid.value.data, bytes, byteCount);
    return uuid;
}

Uuid Uuid::CreateFromLittleEndian(const unsigned char* bytes)
{
    Uuid uuid;
    for (std::size_t i = 0; i < byteCount; ++i)
    {
        uuid.value.data[i] = bytes[littleEndianOrder[i]];
    }
    return uuid;
}

Uuid Uuid::CreateNew()
{
    // Four 32-bit draws, each least significant byte first, on every platform.
    boost::uuids::detail::random_provider entropy;
    boost::random::mt19937 generator;
    generator.seed(entropy);
    Uuid uuid;
    for (std::size_t i = 0; i < byteCount; i += 4)
    {
        const std::uint32_t number = generator();
        for (std::size_t j = 0; j < 4; ++j)
        {
            uuid.value.data[i + j] = static_cast<std::uint8_t>(number >> (8 * j));
        }
    }
    uuid.value.data[8] = static_cast<std::uint8_t>((uuid.value.data[8] & 0x3F) | 0x80);
    uuid.value.data[6] = static_cast<std::uint8_t>((uuid.value.data[6] & 0x0F) | 0x40);
    return uuid;
}

void Uuid::CopyTo(unsigned char* bytes) const noexcept
{
    std::memcpy(bytes, this->value.data, byteCount);
}

void Uuid::CopyLittleEndianTo(unsigned char* bytes) const noexcept
{
    for (std::size_t i = 0; i < byteCount; ++i)
    {
        bytes[littleEndianOrder[i]] = this->value.data[i];
    }
}

void Uuid::Clear() noexcept
{
    this->value = boost::uuids::uuid{};
}

String Uuid::ToString() const
{
    return FormatText(this->value.data, false);
}

std::size_t Uuid::GetHashValue() const noexcept
{
    std::uint32_t hash = 0;
    for (const std::uint8_t byte : this->value.data)
    {
        hash ^= static_cast<std::uint32_t>(byte) + 0x9e3779b9u + (hash << 6) + (hash >> 2);
    }
    return hash;
}

bool Uuid::TryParse(const String& text, Uuid& result)
{
    if (text.Length() != 32 && text.Length() != textLength)
    {
        return false;
    }
    boost::uuids::uuid parsed{};
    if (!TryScan(text.c_str(), parsed))
    {
        return false;
    }
    result.value = parsed;
    const unsigned version = parsed.data[6] >> 4;
    return version >= 1 && version <= 5;
}

Uuid Uuid::Parse(const String& text)
{
    Uuid uuid;
    if (!TryParse(text, uuid))
    {
        throw ArgumentException("Invalid format of Uuid string: {0}", text);
    }
    return uuid;
}

std::ostream& operator<<(std::ostream& os, const Uuid& uuid)
{
    std::array<unsigned char, Uuid::byteCount> bytes{};
    uuid.CopyTo(bytes.data());
    const std::ios_base::fmtflags flags = os.flags();
    const char fill = os.fill();
    const std::streamsize width = os.width(0);
    const String text = FormatText(bytes.data(), (flags & std::ios_base::uppercase) != 0);
    const std::streamsize padding =
        width > static_cast<std::streamsize>(textLength) ? width - static_cast<std::streamsize>(textLength) : 0;
    const std::ios_base::fmtflags adjust = flags & std::ios_base::adjustfield;
    const bool padLeft = adjust == std::ios_base::right || adjust == std::ios_base::internal;
    const bool padRight = adjust == std::ios_base::left;
    if (padLeft)
    {
        for (std::streamsize i = 0; i < padding; ++i)
        {
            os.put(fill);
        }
    }
    os.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (padRight)
    {
        for (std::streamsize i = 0; i < padding; ++i)
        {
            os.put(fill);
        }
    }
    os.flags(flags);
    os.fill(fill);
    return os;
}

std::istream& operator>>(std::istream& is, Uuid& uuid)
{
    std::array<unsigned char, Uuid::byteCount> bytes{};
    for (std::size_t i = 0; i < Uuid::byteCount; ++i)
    {
        int digits[2] = {0, 0};
        for (int& digit : digits)
        {
            char c = 0;
            if (!(is >> c))
            {
                is.setstate(std::ios_base::failbit);
                return is;
            }
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            digit = HexValue(c);
            if (digit < 0)
            {
                is.setstate(std::ios_base::failbit);
                return is;
            }
        }
        bytes[i] = static_cast<unsigned char>((digits[0] << 4) | digits[1]);
        if (IsHyphenAfter(i))
        {
            char c = 0;
            if (!(is >> c) || c != '-')
            {
                is.setstate(std::ios_base::failbit);
                return is;
            }
        }
    }
    if (is.good())
    {
        uuid = Uuid::Create(bytes.data());
    }
    return is;
}

} // namespace Kiv::System::Commons::Configuration
