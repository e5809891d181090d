#include "Kiv/Plc/Commons/VariableName.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

namespace Kiv::Plc::Commons
{

using Kiv::System::Commons::ArgumentException;
using Kiv::System::Commons::ArgumentOutOfRangeException;
using Kiv::System::Commons::InvalidOperationException;

const std::regex VariableName::checkElementExpr(R"(^([^\.\[\]]+)((?:\[-?\d+(?::-?\d+)?\])*)$)");
const std::regex VariableName::indexExpr(R"((?:\[(-?\d+)(?::(-?\d+))?\]))");
const std::regex VariableName::lastIndexExpr(R"(\[[-?\d:\]\[]+\]$)");

const VariableName VariableName::Empty;

namespace
{
constexpr std::size_t npos = String::npos;

bool IsSpace(char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A decimal integer as the standard conversion reads one: white space
// skipped, an optional sign, the digits up to the first other character.
// Nothing when there are no digits or the value leaves the 32-bit range.
std::optional<std::int32_t> ReadInt32(std::string_view text) noexcept
{
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
    {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t firstDigit = i;
    std::int64_t value = 0;
    constexpr std::int64_t limit = static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
    {
        value = value * 10 + (text[i] - '0');
        if (value > limit)
        {
            return std::nullopt;
        }
        ++i;
    }
    if (i == firstDigit)
    {
        return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<std::int32_t>::max() || value < std::numeric_limits<std::int32_t>::min())
    {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

// The characters that lastIndexExpr's class holds: "-", "?", digits, ":", "]", "[".
constexpr bool IsIndexRunCharacter(char c) noexcept
{
    return c == '-' || c == '?' || (c >= '0' && c <= '9') || c == ':' || c == ']' || c == '[';
}
} // namespace

bool VariableName::Token::Parse(const String& text)
{
    return Parse(std::string_view(text.data(), text.size()));
}

bool VariableName::Token::Parse(std::string_view t)
{
    if (t.empty())
    {
        return false;
    }
    std::size_t b = t.find(IndexInfoStart);
    const std::string_view namePart = t.substr(0, b == npos ? t.size() : b);
    name.assign(namePart.data(), namePart.size());
    if (b == npos)
    {
        return true;
    }
    std::size_t c = 0;
    std::size_t e = npos;
    bool rangeBeforeLast = false;
    for (;;)
    {
        if (b > c)
        {
            c = t.find(IndexInfoRangeSeparator, b);
        }
        e = t.find(IndexInfoEnd, b);
        if (e == npos)
        {
            return false;
        }
        if (!indexInfos.empty() && indexInfos.back().lower != indexInfos.back().upper)
        {
            rangeBeforeLast = true;
        }
        if (c != npos && c > b && c < e)
        {
            if (c == b + 1 || c + 1 == e)
            {
                return false;
            }
            const auto lower = ReadInt32(t.substr(b + 1, c - b - 1));
            const auto upper = ReadInt32(t.substr(c + 1, e - c - 1));
            if (!lower || !upper)
            {
                return false;
            }
            indexInfos.push_back({*lower, *upper});
        }
        else
        {
            if (e == b + 1)
            {
                return false;
            }
            const auto index = ReadInt32(t.substr(b + 1));
            if (!index)
            {
                return false;
            }
            indexInfos.push_back({*index, *index});
        }
        b = t.find(IndexInfoStart, b + 1);
        if (b == npos)
        {
            break;
        }
    }
    return !rangeBeforeLast && e + 1 == t.size();
}

bool VariableName::Token::Parse(const char* text)
{
    return text != nullptr && Parse(String(text));
}

bool VariableName::Token::IsArrayRange() const noexcept
{
    return !indexInfos.empty() && indexInfos.back().lower != indexInfos.back().upper;
}

const VariableName::ArrayRange& VariableName::Token::GetArrayRange(std::uint32_t dimension) const
{
    if (dimension >= indexInfos.size())
    {
        throw ArgumentOutOfRangeException(ArgumentOutOfRangeException::defaultMessage, "dimension", dimension);
    }
    return indexInfos[dimension];
}

std::int32_t VariableName::Token::GetArrayIndex(std::uint32_t dimension) const
{
    const ArrayRange& range = GetArrayRange(dimension);
    if (range.lower != range.upper)
    {
        throw InvalidOperationException(
            "The specified dimension contains an array range but not a single array element.");
    }
    return range.lower;
}

bool VariableName::Tokenizer::MoveNext(ParseResult& result)
{
    current.Clear();
    if (position == End)
    {
        result = ParseResult::Success;
        return false;
    }
    const std::size_t dot = localName.find(NameTokenSeparator, position);
    const std::string_view rest = std::string_view(localName.data(), localName.size()).substr(position);
    if (!current.Parse(rest.substr(0, dot == npos ? npos : dot - position)))
    {
        result = ParseResult::Error;
        return false;
    }
    position = dot == npos ? End : dot + 1;
    result = ParseResult::Success;
    return true;
}

void VariableName::Tokenizer::Reset(const String& name)
{
    position = 0;
    localName = name;
    current.Clear();
}

bool VariableName::TryParse(const String& text, VariableName& result)
{
    if (text.empty())
    {
        return false;
    }
    const std::size_t slash = text.find(ComponentSeparator);
    if (slash == npos)
    {
        result = VariableName(text, String());
        return true;
    }
    // The local name as a C string: up to its first zero character.
    result = VariableName(text.substr(0, slash), String(text.c_str() + slash + 1));
    return true;
}

VariableName VariableName::Parse(const String& text)
{
    VariableName result;
    if (!TryParse(text, result))
    {
        throw ArgumentException("Invalid variable name: {0}", text);
    }
    return result;
}

bool VariableName::TryParse(const String& text, String& componentName, Tokenizer& tokenizer)
{
    VariableName parsed;
    if (!TryParse(text, parsed))
    {
        return false;
    }
    componentName = parsed.componentName;
    tokenizer.Reset(parsed.localName);
    return true;
}

String VariableName::Combine(const String& base, const std::vector<String>& tokens)
{
    String result = base;
    result += ComponentSeparator;
    for (std::size_t i = 0; i < tokens.size(); ++i)
    {
        if (i != 0)
        {
            result += NameTokenSeparator;
        }
        result += tokens[i];
    }
    return result;
}

String VariableName::Append(const String& a, const String& b)
{
    if (a.empty())
    {
        throw ArgumentException("Invalid variable name: {0}", a);
    }
    if (b.empty())
    {
        return a;
    }
    String result(a.c_str());
    result += std::strchr(a.c_str(), ComponentSeparator) != nullptr ? NameTokenSeparator : ComponentSeparator;
    result += b.c_str();
    return result;
}

VariableName& VariableName::AppendToken(const String& token)
{
    if (!localName.empty())
    {
        localName += NameTokenSeparator;
    }
    localName += token;
    return *this;
}

VariableName VariableName::GetParent() const
{
    if (localName.empty())
    {
        return Empty;
    }
    const std::size_t dot = localName.rfind(NameTokenSeparator);
    return VariableName(componentName, dot == npos ? String() : localName.substr(0, dot));
}

String VariableName::GetLastVariableToken() const
{
    if (localName.empty())
    {
        return String();
    }
    const std::size_t dot = localName.rfind(NameTokenSeparator);
    return dot == npos ? localName : localName.substr(dot + 1);
}

String VariableName::GetPartialLocalName(std::uint32_t count) const
{
    if (localName.empty())
    {
        return String();
    }
    Tokenizer tokenizer(localName);
    if (!tokenizer.MoveNext())
    {
        throw InvalidOperationException("Tokenizer must not be empty, if this variable name has a local name.");
    }
    String result = tokenizer.GetCurrent().GetName();
    if (count <= 1)
    {
        return result;
    }
    std::uint32_t joined = 1;
    while (tokenizer.MoveNext())
    {
        result += NameTokenSeparator;
        result += tokenizer.GetCurrent().GetName();
        if (++joined == count)
        {
            return result;
        }
    }
    return String();
}

std::size_t VariableName::FindTrailingIndexInfos(const char* text, std::size_t length) noexcept
{
    // A match is "[", at least one run character, then the final "]". "[" and
    // "]" are run characters themselves, so the leftmost match starts at the
    // first "[" of the trailing run that leaves at least one character before
    // the final "]".
    if (length < 3 || text[length - 1] != IndexInfoEnd)
    {
        return npos;
    }
    std::size_t runStart = length - 1;
    while (runStart > 0 && IsIndexRunCharacter(text[runStart - 1]))
    {
        --runStart;
    }
    for (std::size_t i = runStart; i + 2 < length; ++i)
    {
        if (text[i] == IndexInfoStart)
        {
            return i;
        }
    }
    return npos;
}

bool VariableName::HasArrayIndexInfos() const
{
    const char* text = localName.c_str();
    return FindTrailingIndexInfos(text, std::strlen(text)) != npos;
}

String VariableName::GetVariableNameWithoutIndex() const
{
    const std::size_t start = FindTrailingIndexInfos(localName.data(), localName.size());
    return start == npos ? localName : localName.substr(0, start);
}

String VariableName::GetFullVariableNameWithoutIndex() const
{
    String result = componentName;
    result += ComponentSeparator;
    result += GetVariableNameWithoutIndex();
    return result;
}

} // namespace Kiv::Plc::Commons
