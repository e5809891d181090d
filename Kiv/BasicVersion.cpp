#include "Kiv/BasicVersion.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <string_view>

#include "Kiv/Exception.hpp"

namespace Kiv
{

namespace
{

// The scanners below accept exactly the language of the version grammar
//   full:     (.+)\s\((\d+)\.?(\d*)\.?(\d*)\.?(\d*)(?:\s(.+))?\)
//   internal: (\d+)\.?(\d*)\.?(\d*)\.?(\d*)(?:\s(.+))?
// with the captures a greedy backtracking matcher picks, in linear time.

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// \s in the classic locale.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The characters that "." does not match.
bool IsLineTerminator(char c)
{
    return c == '\n' || c == '\r';
}

using Numbers = std::array<std::uint64_t, 4>;

// A value beyond 64 bits saturates: it is out of every range the version accepts.
void AppendDigit(std::uint64_t& value, char digit)
{
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    const auto d = static_cast<std::uint64_t>(digit - '0');
    value = (value > (max - d) / 10) ? max : value * 10 + d;
}

// Scans "digits[.[digits][.[digits][.[digits]]]]" from begin, not beyond end, and stops at
// the first character that is neither a digit nor a dot. Consecutive digits always belong to
// one group and each dot opens the next group, which is how the greedy groups split the text.
// Fails without a leading digit or at a fourth dot.
bool ScanNumbers(std::string_view text, std::size_t begin, std::size_t end, Numbers& numbers,
                 std::size_t& stop)
{
    if (begin >= end || !IsDigit(text[begin]))
    {
        return false;
    }
    numbers = {};
    std::size_t group = 0;
    std::size_t pos = begin;
    for (; pos < end; ++pos)
    {
        const char c = text[pos];
        if (IsDigit(c))
        {
            AppendDigit(numbers[group], c);
        }
        else if (c == '.')
        {
            if (group == numbers.size() - 1)
            {
                return false;
            }
            ++group;
        }
        else
        {
            break;
        }
    }
    stop = pos;
    return true;
}

bool InRange(const Numbers& numbers)
{
    constexpr std::uint64_t maxByte = std::numeric_limits<std::uint8_t>::max();
    return numbers[0] <= maxByte && numbers[1] <= maxByte && numbers[2] <= maxByte &&
           numbers[3] <= std::numeric_limits<std::uint32_t>::max();
}

} // namespace

BasicVersion::BasicVersion(const String& name, std::uint8_t major, std::uint8_t minor,
                           std::uint8_t patch, std::uint32_t build, const String& suffix)
    // Brace initialisers: <sys/sysmacros.h> defines function-like macros major() and minor().
    : name{name}, major{major}, minor{minor}, patch{patch}, build{build}, suffix{suffix}
{
}

BasicVersion::BasicVersion(std::uint8_t major, std::uint8_t minor, std::uint8_t patch,
                           std::uint32_t build, const String& suffix)
    : major{major}, minor{minor}, patch{patch}, build{build}, suffix{suffix}
{
}

String BasicVersion::ToString() const
{
    String result = String::Format("{0:d}.{1:d}.{2:d}.{3:d}", major, minor, patch, build);
    if (!suffix.IsEmpty())
    {
        result += " ";
        result += suffix;
    }
    if (!name.IsEmpty())
    {
        result = String::Format("{0} ({1})", name, result);
    }
    return result;
}

bool BasicVersion::TryParse(const String& text, BasicVersion& version)
{
    return TryParseFullVersion(text, version) || TryParseInternalVersion(text, version);
}

bool BasicVersion::TryParseFullVersion(const String& text, BasicVersion& version)
{
    const std::string_view t(text.CStr(), text.Length());
    const std::size_t n = t.size();
    if (n < 5 || t.back() != ')')
    {
        return false;
    }
    const std::size_t close = n - 1;
    std::size_t firstTerminator = n;
    std::size_t lastTerminator = std::string_view::npos;
    for (std::size_t i = 0; i < close; ++i)
    {
        if (IsLineTerminator(t[i]))
        {
            firstTerminator = std::min(firstTerminator, i);
            lastTerminator = i;
        }
    }

    // The name is greedy: the split " (" furthest right that yields a match wins, and only
    // that match's numbers are range-checked. The name may hold no line terminator.
    // Each candidate's number scan ends before the next candidate's blank, so the scans
    // together read every character at most once.
    const std::size_t highest = std::min(firstTerminator, close - 3);
    for (std::size_t p = highest; p >= 1; --p)
    {
        if (!IsSpace(t[p]) || t[p + 1] != '(')
        {
            continue;
        }
        Numbers numbers;
        std::size_t stop = 0;
        if (!ScanNumbers(t, p + 2, close, numbers, stop))
        {
            continue;
        }
        std::string_view suffix;
        if (stop != close)
        {
            const bool suffixMatches = IsSpace(t[stop]) && stop + 1 < close &&
                                       (lastTerminator == std::string_view::npos || lastTerminator <= stop);
            if (!suffixMatches)
            {
                continue;
            }
            suffix = t.substr(stop + 1, close - stop - 1);
        }
        if (!InRange(numbers))
        {
            return false;
        }
        version = BasicVersion(String(t.substr(0, p)), static_cast<std::uint8_t>(numbers[0]),
                               static_cast<std::uint8_t>(numbers[1]), static_cast<std::uint8_t>(numbers[2]),
                               static_cast<std::uint32_t>(numbers[3]), String(suffix));
        return true;
    }
    return false;
}

bool BasicVersion::TryParseInternalVersion(const String& text, BasicVersion& version)
{
    const std::string_view t(text.CStr(), text.Length());
    Numbers numbers;
    std::size_t stop = 0;
    if (!ScanNumbers(t, 0, t.size(), numbers, stop))
    {
        return false;
    }
    std::string_view suffix;
    if (stop != t.size())
    {
        if (!IsSpace(t[stop]) || stop + 1 == t.size())
        {
            return false;
        }
        suffix = t.substr(stop + 1);
        for (const char c : suffix)
        {
            if (IsLineTerminator(c))
            {
                return false;
            }
        }
    }
    if (!InRange(numbers))
    {
        return false;
    }
    version = BasicVersion(version.name, static_cast<std::uint8_t>(numbers[0]),
                           static_cast<std::uint8_t>(numbers[1]), static_cast<std::uint8_t>(numbers[2]),
                           static_cast<std::uint32_t>(numbers[3]), String(suffix));
    return true;
}

BasicVersion BasicVersion::Parse(const String& text)
{
    BasicVersion result;
    if (!TryParse(text, result))
    {
        throw Exception("Invalid format of version string: {0}", text);
    }
    return result;
}

bool BasicVersion::operator==(const BasicVersion& other) const
{
    return name == other.name && major == other.major && minor == other.minor && patch == other.patch &&
           build == other.build;
}

bool BasicVersion::operator!=(const BasicVersion& other) const
{
    return !(*this == other);
}

bool BasicVersion::operator<(const BasicVersion& other) const
{
    if (major != other.major)
    {
        return major < other.major;
    }
    if (minor != other.minor)
    {
        return minor < other.minor;
    }
    if (patch != other.patch)
    {
        return patch < other.patch;
    }
    return build < other.build;
}

bool BasicVersion::operator>(const BasicVersion& other) const
{
    return other < *this;
}

bool BasicVersion::operator<=(const BasicVersion& other) const
{
    return *this < other || *this == other;
}

bool BasicVersion::operator>=(const BasicVersion& other) const
{
    return *this > other || *this == other;
}

} // namespace Kiv
