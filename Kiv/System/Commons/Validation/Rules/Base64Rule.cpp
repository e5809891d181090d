#include "Kiv/System/Commons/Validation/Rules/Base64Rule.hpp"

#include <cstddef>
#include <string_view>
#include <utility>

namespace Kiv::System::Commons::Validation::Rules
{

const String Base64Rule::base64FormatRegexStr(R"(^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$)");
const String Base64Rule::pemFormatRegexStr(
    R"(^-{5}(?:BEGIN)( [a-zA-Z0-9 ]+?)-{5}(?:(.*?))-{5}(?:END)( [a-zA-Z0-9 ]+?)-{5}$)");
const String Base64Rule::pemChainFormatRegexStr(
    R"pattern(^(-{5}BEGIN [ a-zA-Z0-9 ^\n]+-{5}(.|\s)*?-{5}END [ a-zA-Z0-9 ^\n]+-{5})|^([ a-zA-Z0-9 ^\n]+)?)pattern");

namespace
{

constexpr std::string_view beginMarker = "-----BEGIN ";
constexpr std::string_view endMarker = "-----END ";
constexpr std::string_view dashes = "-----";

bool IsAsciiAlphanumeric(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool IsBase64Character(char c)
{
    return IsAsciiAlphanumeric(c) || c == '+' || c == '/';
}

// [a-zA-Z0-9 ]
bool IsLabelCharacter(char c)
{
    return IsAsciiAlphanumeric(c) || c == ' ';
}

bool IsChainSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The language of base64FormatRegexStr.
bool IsBase64Format(std::string_view text)
{
    if (text.size() % 4 != 0)
    {
        return false;
    }
    std::size_t padding = 0;
    while (padding < 3 && padding < text.size() && text[text.size() - 1 - padding] == '=')
    {
        ++padding;
    }
    if (padding > 2)
    {
        return false;
    }
    for (std::size_t i = 0; i + padding < text.size(); ++i)
    {
        if (!IsBase64Character(text[i]))
        {
            return false;
        }
    }
    return true;
}

// The language of pemFormatRegexStr over a text without line breaks; body
// receives the text between the BEGIN line and the END line.
//
// A label cannot hold "-", so the BEGIN label runs exactly to the first
// character after "-----BEGIN " that is no label character, and the END line
// begins four characters before the last "-" ahead of the closing dashes: the
// pattern's lazy parts have exactly one way to match.
bool TrySplitPemBlock(std::string_view text, std::string_view& body)
{
    if (!text.starts_with(beginMarker))
    {
        return false;
    }
    std::size_t labelEnd = beginMarker.size();
    while (labelEnd < text.size() && IsLabelCharacter(text[labelEnd]))
    {
        ++labelEnd;
    }
    if (labelEnd == beginMarker.size() || text.substr(labelEnd, dashes.size()) != dashes)
    {
        return false;
    }
    const std::size_t bodyBegin = labelEnd + dashes.size();

    if (text.size() < bodyBegin + endMarker.size() + 1 + dashes.size() || !text.ends_with(dashes))
    {
        return false;
    }
    const std::size_t closingDashes = text.size() - dashes.size();
    const std::size_t lastDash = text.rfind('-', closingDashes - 1);
    if (lastDash == std::string_view::npos || lastDash < bodyBegin + dashes.size() - 1)
    {
        return false;
    }
    const std::size_t endLine = lastDash - (dashes.size() - 1);
    if (text.substr(endLine, endMarker.size()) != endMarker)
    {
        return false;
    }
    const std::size_t endLabel = endLine + endMarker.size();
    if (endLabel >= closingDashes)
    {
        return false;
    }
    for (std::size_t i = endLabel; i < closingDashes; ++i)
    {
        if (!IsLabelCharacter(text[i]))
        {
            return false;
        }
    }
    body = text.substr(bodyBegin, endLine - bodyBegin);
    return true;
}

} // namespace

const Kiv::EnumDictionary<Base64Type>& GetEnumDictionary(Base64Type)
{
    static const Kiv::EnumDictionary<Base64Type> dictionary("",
        {
            {Base64Type::None, "None"},
            {Base64Type::Pem, "Pem"},
            {Base64Type::PemChain, "PemChain"},
        });
    return dictionary;
}

Base64Rule::Base64Rule(String name, Base64Type type) : RuleBase<String>(std::move(name)), type(type)
{
}

bool Base64Rule::Test(const String& value, TestFailureMessages& messages) const
{
    switch (this->type)
    {
    case Base64Type::None:
        if (!ValidateNativeBase64(value, false))
        {
            messages.Add(String::Format("{0} has invalid native Base64 format", this->GetName()));
            return false;
        }
        return true;
    case Base64Type::Pem:
        if (!ValidatePemBase64(value))
        {
            messages.Add(String::Format("{0} has invalid PEM Base64 format", this->GetName()));
            return false;
        }
        return true;
    case Base64Type::PemChain:
        if (!ValidatePemChainBase64(value))
        {
            messages.Add(String::Format("{0} has invalid PEM Chain Base64 format", this->GetName()));
            return false;
        }
        return true;
    }
    messages.Add(String::Format("{0} has invalid Base64 type", this->GetName()));
    return false;
}

String Base64Rule::ToString() const
{
    return String::Format("{0} has a valid Base64 Format", this->GetName());
}

String Base64Rule::RemoveAllNewLines(const String& text)
{
    String result;
    result.reserve(text.size());
    for (const char c : text)
    {
        if (c != '\n' && c != '\r')
        {
            result.push_back(c);
        }
    }
    return result;
}

bool Base64Rule::ValidateNativeBase64(const String& text, bool newLinesRemoved)
{
    String compact;
    compact.reserve(text.size());
    for (const char c : text)
    {
        if (c != ' ' && (newLinesRemoved || (c != '\n' && c != '\r')))
        {
            compact.push_back(c);
        }
    }
    return IsBase64Format(compact);
}

bool Base64Rule::ValidatePemBase64(const String& text)
{
    const String block = RemoveAllNewLines(text);
    std::string_view body;
    if (!TrySplitPemBlock(block, body))
    {
        return false;
    }
    return ValidateNativeBase64(String(body), true);
}

bool Base64Rule::ValidatePemChainBase64(const String& text)
{
    const std::string_view chain = text;
    std::size_t blocks = 0;
    std::size_t position = 0;
    for (;;)
    {
        while (position < chain.size() && IsChainSeparator(chain[position]))
        {
            ++position;
        }
        if (position == chain.size())
        {
            return blocks > 0;
        }
        if (!chain.substr(position).starts_with(beginMarker))
        {
            return false;
        }
        // The body is Base64 and holds no "-": the first END marker after the
        // BEGIN line closes the block.
        const std::size_t endLine = chain.find("-----END", position + beginMarker.size());
        if (endLine == std::string_view::npos)
        {
            return false;
        }
        std::size_t labelEnd = endLine + endMarker.size() - 1;
        while (labelEnd < chain.size() && IsLabelCharacter(chain[labelEnd]))
        {
            ++labelEnd;
        }
        if (chain.substr(labelEnd, dashes.size()) != dashes)
        {
            return false;
        }
        const std::size_t blockEnd = labelEnd + dashes.size();
        if (!ValidatePemBase64(String(chain.substr(position, blockEnd - position))))
        {
            return false;
        }
        ++blocks;
        position = blockEnd;
    }
}

} // namespace Kiv::System::Commons::Validation::Rules
