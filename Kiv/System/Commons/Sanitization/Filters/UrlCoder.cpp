#include "Kiv/System/Commons/Sanitization/Filters/UrlCoder.hpp"

#include <utility>

namespace Kiv::System::Commons::Sanitization::Filters
{

namespace
{

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

// The digit's value, or -1 for a character that is no hexadecimal digit.
int HexValue(char c)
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

UrlCoder::UrlCoder(CodingFilterMode mode, String name) : FilterBase<String>(std::move(name)), mode(mode)
{
}

String UrlCoder::Apply(const String& input) const
{
    switch (this->mode)
    {
    case CodingFilterMode::EncoderMode:
        return EncodeUrl(input);
    case CodingFilterMode::DecoderMode:
        return DecodeUrl(input);
    default:
        return input;
    }
}

String UrlCoder::EncodeUrl(const String& input)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    String output;
    output.reserve(input.size());
    for (const char c : input)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (IsUnreserved(byte))
        {
            output.push_back(c);
        }
        else
        {
            output.push_back('%');
            output.push_back(digits[byte >> 4]);
            output.push_back(digits[byte & 0x0F]);
        }
    }
    return output;
}

String UrlCoder::DecodeUrl(const String& input)
{
    String output;
    output.reserve(input.size());
    const std::size_t size = input.size();
    for (std::size_t i = 0; i < size; ++i)
    {
        if (input[i] == '%' && i + 2 < size)
        {
            const int high = HexValue(input[i + 1]);
            const int low = HexValue(input[i + 2]);
            if (high >= 0 && low >= 0)
            {
                output.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        output.push_back(input[i]);
    }
    return output;
}

} // namespace Kiv::System::Commons::Sanitization::Filters
