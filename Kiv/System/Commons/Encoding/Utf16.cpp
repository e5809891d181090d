#include "Kiv/System/Commons/Encoding/Utf16.hpp"

#include <cwchar>
#include <locale>

// The standard converter is deprecated but is the one converter the standard
// library has for this; its behaviour is what callers rely on.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <codecvt>

namespace Kiv::System::Commons::Encoding
{

namespace
{

using Converter = std::codecvt_utf8_utf16<char16_t, 0x10FFFF, std::codecvt_mode(0)>;

EncodingResult MapResult(std::codecvt_base::result result)
{
    switch (result)
    {
    case std::codecvt_base::ok:
        return EncodingResult::Success;
    case std::codecvt_base::partial:
        return EncodingResult::Partial;
    case std::codecvt_base::error:
        return EncodingResult::InvalidChar;
    case std::codecvt_base::noconv:
        return EncodingResult::NoConversion;
    default:
        return EncodingResult::Unspecified;
    }
}

// The steps both directions share; convert calls the converter's in or out.
template <class From, class To, class ConvertFunction>
EncodingResult Convert(const From* source, std::uint32_t sourceLength, To* target, std::uint32_t targetSize,
    std::uint32_t& written, ConvertFunction convert)
{
    written = 0;
    if (target == nullptr)
    {
        return EncodingResult::InvalidArgument;
    }
    if (sourceLength == 0)
    {
        target[0] = To(0);
        return EncodingResult::NoConversion;
    }
    if (source == nullptr)
    {
        target[0] = To(0);
        return EncodingResult::InvalidArgument;
    }

    const Converter converter;
    std::mbstate_t state{};
    const From* const sourceEnd = source + sourceLength;
    const From* sourceNext = source;
    To* targetNext = target;
    const std::codecvt_base::result result =
        convert(converter, state, source, sourceEnd, sourceNext, target, target + targetSize, targetNext);

    written = static_cast<std::uint32_t>(targetNext - target);
    *targetNext = To(0);
    if (sourceNext != sourceEnd)
    {
        return EncodingResult::Partial;
    }
    return MapResult(result);
}

// The converter takes a UTF-8 encoded surrogate (0xED followed by 0xA0 to
// 0xBF), which is ill-formed UTF-8, for a character and writes it out as a
// lone or made-up surrogate. The conversion has to stop before it, as before
// any other ill-formed sequence: the length of the source up to there. 0xED
// is never a continuation byte, so each one starts a sequence.
std::uint32_t LengthBeforeEncodedSurrogate(const char* source, std::uint32_t sourceLength)
{
    if (source == nullptr)
    {
        return sourceLength;
    }
    for (std::uint32_t i = 0; i + 1 < sourceLength; ++i)
    {
        if (static_cast<unsigned char>(source[i]) == 0xED && (static_cast<unsigned char>(source[i + 1]) & 0xE0) == 0xA0)
        {
            return i;
        }
    }
    return sourceLength;
}

} // namespace

EncodingResult Utf16::ConvertToUtf8(const char16_t* source, std::uint32_t sourceLength, char* target,
    std::uint32_t targetSize, std::uint32_t& written)
{
    return Convert(source, sourceLength, target, targetSize, written,
        [](const Converter& converter, std::mbstate_t& state, const char16_t* from, const char16_t* fromEnd,
            const char16_t*& fromNext, char* to, char* toEnd, char*& toNext)
        { return converter.out(state, from, fromEnd, fromNext, to, toEnd, toNext); });
}

EncodingResult Utf16::ConvertFromUtf8(const char* source, std::uint32_t sourceLength, char16_t* target,
    std::uint32_t targetSize, std::uint32_t& written)
{
    const std::uint32_t convertible = LengthBeforeEncodedSurrogate(source, sourceLength);
    const EncodingResult result = Convert(source, convertible, target, targetSize, written,
        [](const Converter& converter, std::mbstate_t& state, const char* from, const char* fromEnd,
            const char*& fromNext, char16_t* to, char16_t* toEnd, char16_t*& toNext)
        { return converter.in(state, from, fromEnd, fromNext, to, toEnd, toNext); });
    if (convertible < sourceLength && result != EncodingResult::InvalidArgument)
    {
        return EncodingResult::Partial;
    }
    return result;
}

} // namespace Kiv::System::Commons::Encoding

#pragma GCC diagnostic pop
