// Fuzz target of the Base64 decoder and the UTF-8/UTF-16 conversions.
#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Encoding/Base64.hpp"
#include "Kiv/System/Commons/Encoding/EncodingResult.hpp"
#include "Kiv/System/Commons/Encoding/Utf16.hpp"
#include "Kiv/System/Commons/Tests/FuzzProcessOnce.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace
{

using Kiv::String;
using Kiv::System::Commons::Encoding::Base64;
using Kiv::System::Commons::Encoding::EncodingResult;
using Kiv::System::Commons::Encoding::Utf16;

void Require(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}

// An independent decoder of RFC 4648 section 4 to compare with: letters of
// the alphabet, then at most two "=" that end the text; the unused bits of the
// last letter before "=" are not checked. Empty when the text is not Base64.
std::optional<std::vector<unsigned char>> ReferenceDecode(const char* text, std::size_t size)
{
    static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (size == 0 || size % 4 != 0)
    {
        return std::nullopt;
    }
    std::vector<unsigned char> bytes;
    for (std::size_t group = 0; group < size; group += 4)
    {
        std::uint32_t bits = 0;
        int padding = 0;
        for (std::size_t k = 0; k < 4; ++k)
        {
            const char c = text[group + k];
            const std::size_t value = alphabet.find(c);
            if (value != std::string_view::npos && padding == 0)
            {
                bits = bits << 6 | static_cast<std::uint32_t>(value);
            }
            else if (c == '=' && group + 4 == size && k >= 2)
            {
                bits <<= 6;
                ++padding;
            }
            else
            {
                return std::nullopt;
            }
        }
        bytes.push_back(static_cast<unsigned char>(bits >> 16));
        if (padding < 2)
        {
            bytes.push_back(static_cast<unsigned char>(bits >> 8));
        }
        if (padding < 1)
        {
            bytes.push_back(static_cast<unsigned char>(bits));
        }
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Base64 logs its failures through its class logger.
    Kiv::System::Commons::Tests::SetUpFuzzProcessOnce();

    // Exactly the given bytes, in a buffer of their own size, so that any read
    // beyond them is caught.
    std::vector<char> text(data, data + size);
    Base64::Bytes decoded;
    const EncodingResult result = Base64::DecodeInternal(text.data(), static_cast<std::uint32_t>(size), decoded);
    // Success exactly for Base64 text, with exactly its bytes.
    const std::optional<std::vector<unsigned char>> expected = ReferenceDecode(text.data(), size);
    Require((result == EncodingResult::Success) == expected.has_value());
    if (expected.has_value())
    {
        Require(decoded == *expected);
    }
    // The text overloads decode exactly as the raw decoder does.
    const String asText(text.data(), text.size());
    Base64::Bytes viaText;
    Require((Base64::Decode(asText, viaText) == EncodingResult::Success) == expected.has_value());
    Require(!expected.has_value() || viaText == *expected);
    String textOut;
    Require((Base64::Decode(asText, textOut) == EncodingResult::Success) == expected.has_value());
    Require(!expected.has_value() || std::string_view(textOut).size() == expected->size());
    Base64::Bytes url;
    String urlText;
    const bool urlDecoded = Base64::DecodeUrl(asText, url) == EncodingResult::Success;
    Require((Base64::DecodeUrl(asText, urlText) == EncodingResult::Success) == urlDecoded);
    Require(!urlDecoded || std::string_view(urlText).size() == url.size());

    // UTF-8 that converts completely comes back byte for byte.
    std::vector<char16_t> utf16(size + 1);
    std::uint32_t units = 0;
    const EncodingResult fromUtf8 = Utf16::ConvertFromUtf8(text.data(), static_cast<std::uint32_t>(size), utf16.data(),
        static_cast<std::uint32_t>(size), units);
    Require(units <= size && utf16[units] == 0);
    if (fromUtf8 == EncodingResult::Success)
    {
        std::vector<char> utf8(size + 1);
        std::uint32_t bytes = 0;
        Require(Utf16::ConvertToUtf8(utf16.data(), units, utf8.data(), static_cast<std::uint32_t>(size), bytes)
            == EncodingResult::Success);
        // Empty input may come as a null pointer, which memcmp must not get.
        Require(bytes == size && (size == 0 || std::memcmp(utf8.data(), data, size) == 0));
    }

    // The same bytes read as UTF-16 units.
    std::vector<char16_t> units16(size / 2);
    if (!units16.empty())
    {
        std::memcpy(units16.data(), data, units16.size() * 2);
    }
    std::vector<char> utf8(size * 2 + 1);
    std::uint32_t written = 0;
    (void)Utf16::ConvertToUtf8(units16.data(), static_cast<std::uint32_t>(units16.size()), utf8.data(),
        static_cast<std::uint32_t>(size * 2), written);
    Require(written <= size * 2 && utf8[written] == 0);
    return 0;
}
