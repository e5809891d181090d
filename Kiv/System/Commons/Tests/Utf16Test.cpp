// UTF-16 and UTF-8 in caller-supplied buffers.
#include "Kiv/System/Commons/Encoding/EncodingResult.hpp"
#include "Kiv/System/Commons/Encoding/Utf16.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using Kiv::System::Commons::Encoding::EncodingResult;
using Kiv::System::Commons::Encoding::Utf16;

// Two-byte, three-byte and four-byte (surrogate pair) characters.
const std::u16string utf16Text = u"Gr\u00fc\u00dfe, \u65e5\u672c, \U0001F600!";
const std::string utf8Text = "Gr\xc3\xbc\xc3\x9f" "e, \xe6\x97\xa5\xe6\x9c\xac, \xf0\x9f\x98\x80!";

TEST(Utf16Test, NonAsciiTextRoundTrips)
{
    std::vector<char> utf8(64, 'x');
    std::uint32_t written = 99;
    ASSERT_EQ(EncodingResult::Success,
        Utf16::ConvertToUtf8(utf16Text.data(), utf16Text.size(), utf8.data(), utf8.size() - 1, written));
    EXPECT_EQ(utf8Text, std::string(utf8.data(), written));
    EXPECT_EQ('\0', utf8[written]);

    std::vector<char16_t> utf16(64, u'x');
    ASSERT_EQ(EncodingResult::Success,
        Utf16::ConvertFromUtf8(utf8.data(), written, utf16.data(), utf16.size() - 1, written));
    EXPECT_EQ(utf16Text, std::u16string(utf16.data(), written));
    EXPECT_EQ(u'\0', utf16[written]);
}

TEST(Utf16Test, ByteOrderMarkIsAnOrdinaryCharacter)
{
    const char16_t bom[] = {0xFEFF, u'a'};
    char utf8[8] = {};
    std::uint32_t written = 0;
    ASSERT_EQ(EncodingResult::Success, Utf16::ConvertToUtf8(bom, 2, utf8, 7, written));
    EXPECT_EQ("\xef\xbb\xbf" "a", std::string(utf8, written));
}

TEST(Utf16Test, EmptySourceWritesOnlyTheTerminator)
{
    char utf8[4] = {'x', 'x', 'x', 'x'};
    std::uint32_t written = 99;
    EXPECT_EQ(EncodingResult::NoConversion, Utf16::ConvertToUtf8(u"", 0, utf8, 3, written));
    EXPECT_EQ(0u, written);
    EXPECT_EQ('\0', utf8[0]);

    char16_t utf16[2] = {u'x', u'x'};
    written = 99;
    EXPECT_EQ(EncodingResult::NoConversion, Utf16::ConvertFromUtf8("", 0, utf16, 1, written));
    EXPECT_EQ(0u, written);
    EXPECT_EQ(u'\0', utf16[0]);
}

TEST(Utf16Test, StopsBeforeWhatCannotBeConverted)
{
    struct Case
    {
        const char* what;
        std::string utf8;
        std::uint32_t targetSize;
        std::u16string expected;
    };
    const Case fromUtf8[] = {
        {"ends inside a sequence", "a\xc3\xa4" "b\xe6\x97", 16, u"a\u00e4b"},
        {"ill-formed byte", "ab\xff" "c", 16, u"ab"},
        {"above U+10FFFF", "a\xf4\x90\x80\x80", 16, u"a"},
        {"target full", "abc", 2, u"ab"},
        {"no room for a surrogate pair", "a\xf0\x9f\x98\x80", 2, u"a"},
    };
    for (const Case& c : fromUtf8)
    {
        std::vector<char16_t> target(c.targetSize + 1, u'x');
        std::uint32_t written = 99;
        EXPECT_EQ(EncodingResult::Partial,
            Utf16::ConvertFromUtf8(c.utf8.data(), c.utf8.size(), target.data(), c.targetSize, written))
            << c.what;
        EXPECT_EQ(c.expected, std::u16string(target.data(), written)) << c.what;
        EXPECT_EQ(u'\0', target[written]) << c.what;
    }

    // A target too small for the whole text keeps complete characters only.
    const std::u16string text = u"a\u00e4";
    char utf8[3] = {'x', 'x', 'x'};
    std::uint32_t written = 99;
    EXPECT_EQ(EncodingResult::Partial, Utf16::ConvertToUtf8(text.data(), text.size(), utf8, 2, written));
    EXPECT_EQ(1u, written);
    EXPECT_EQ('a', utf8[0]);
    EXPECT_EQ('\0', utf8[1]);

    // An unpaired surrogate.
    const char16_t unpaired[] = {u'a', 0xDC00, u'b'};
    EXPECT_EQ(EncodingResult::Partial, Utf16::ConvertToUtf8(unpaired, 3, utf8, 2, written));
    EXPECT_EQ(1u, written);
}

// Regression: the standard converter took a surrogate encoded in UTF-8
// (ill-formed) for a character and reported Success with a lone surrogate in
// the UTF-16 text.
TEST(Utf16Test, EncodedSurrogateStopsTheConversion)
{
    struct Case
    {
        std::string utf8;
        std::u16string expected;
    };
    const Case cases[] = {
        {"a\xed\xa2\xbb", u"a"},
        {"\xed\xa0\x80\xed\xb0\x80", u""},
        {"ab\xed\xbf\xbf" "c", u"ab"},
    };
    for (const Case& c : cases)
    {
        std::vector<char16_t> target(16, u'x');
        std::uint32_t written = 99;
        EXPECT_EQ(EncodingResult::Partial,
            Utf16::ConvertFromUtf8(c.utf8.data(), c.utf8.size(), target.data(), 15, written));
        EXPECT_EQ(c.expected, std::u16string(target.data(), written));
        EXPECT_EQ(u'\0', target[written]);
    }

    // The last code point before the surrogates is a character.
    const std::string below = "\xed\x9f\xbf";
    char16_t unit[2] = {};
    std::uint32_t written = 0;
    EXPECT_EQ(EncodingResult::Success, Utf16::ConvertFromUtf8(below.data(), below.size(), unit, 1, written));
    EXPECT_EQ(u'\ud7ff', unit[0]);
}

TEST(Utf16Test, MissingBuffersAreInvalidArguments)
{
    std::uint32_t written = 99;
    EXPECT_EQ(EncodingResult::InvalidArgument, Utf16::ConvertToUtf8(u"a", 1, nullptr, 4, written));
    EXPECT_EQ(0u, written);

    char utf8[4] = {'x', 'x', 'x', 'x'};
    written = 99;
    EXPECT_EQ(EncodingResult::InvalidArgument, Utf16::ConvertToUtf8(nullptr, 1, utf8, 3, written));
    EXPECT_EQ(0u, written);
    EXPECT_EQ('\0', utf8[0]);
}

} // namespace
