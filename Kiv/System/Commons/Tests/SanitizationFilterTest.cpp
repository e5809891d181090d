// Sanitization filters: line breaks, percent-encoding, LDAP values, escaped
// characters and XML entities.
#include "Kiv/System/Commons/Sanitization/Filters/CharactersEscaper.hpp"
#include "Kiv/System/Commons/Sanitization/Filters/CodingFilterMode.hpp"
#include "Kiv/System/Commons/Sanitization/Filters/LdapEscaper.hpp"
#include "Kiv/System/Commons/Sanitization/Filters/StringFilter.hpp"
#include "Kiv/System/Commons/Sanitization/Filters/UrlCoder.hpp"
#include "Kiv/System/Commons/Sanitization/Filters/XmlHtmlEntitiesCoder.hpp"

#include <boost/property_tree/detail/xml_parser_error.hpp>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace
{

using Kiv::String;
using namespace Kiv::System::Commons::Sanitization::Filters;

struct Case
{
    std::string input;
    std::string expected;
};

TEST(SanitizationFilterTest, NewLineFilterRemovesOnlyLineBreaks)
{
    const StringFilter filter(StringFilterKind::NewLine, "FWM - New line filter");
    const Case cases[] = {
        {"a\r\nb", "ab"},
        {"\r\n\n\r", ""},
        {"no breaks", "no breaks"},
        {"tab\tstays\x01", "tab\tstays\x01"},
        {"", ""},
        {std::string("zero\0byte\n", 10), std::string("zero\0byte", 9)},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, filter.Apply(String(c.input))) << c.input;
    }
    EXPECT_EQ("FWM - New line filter", filter.GetName());

    const StringFilter none(StringFilterKind::None, "none");
    EXPECT_EQ("a\r\nb", none.Apply("a\r\nb"));
}

TEST(SanitizationFilterTest, UrlCoderPercentEncodes)
{
    const UrlCoder encoder(CodingFilterMode::EncoderMode, "encoder");
    const Case encoded[] = {
        {"a b/c", "a%20b%2Fc"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"+&=?%", "%2B%26%3D%3F%25"},
        {std::string("\0\xff", 2), "%00%FF"},
        {"", ""},
    };
    for (const Case& c : encoded)
    {
        EXPECT_EQ(c.expected, encoder.Apply(String(c.input))) << c.input;
    }

    const UrlCoder decoder(CodingFilterMode::DecoderMode, "decoder");
    const Case decoded[] = {
        {"a%20b%2fc%2F", "a b/c/"},
        {"1+1", "1+1"},
        {"%zz%4", "%zz%4"},
        {"%", "%"},
        {"%41%", "A%"},
        {"%00x", std::string("\0x", 2)},
    };
    for (const Case& c : decoded)
    {
        EXPECT_EQ(c.expected, decoder.Apply(String(c.input))) << c.input;
    }

    const UrlCoder none(CodingFilterMode::None, "none");
    EXPECT_EQ("a b", none.Apply("a b"));
}

TEST(SanitizationFilterTest, LdapEscaperEscapesFilterCharactersAndNonAscii)
{
    const LdapEscaper<String> escaper("Ldap Config Characters escaper");
    const Case cases[] = {
        {"a*b", "a\\2ab"},
        {"(cn)", "\\28cn\\29"},
        {"back\\slash", "back\\5cslash"},
        {"\xc3\xa4", "\\c3\\a4"},
        {std::string("a\0b", 3), "a\\00b"},
        {"plain-text 1", "plain-text 1"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, escaper.Apply(String(c.input))) << c.input;
    }
}

TEST(SanitizationFilterTest, CharactersEscaperPrefixesItsCharacters)
{
    const CharactersEscaper<String> escaper("backslashes", {'\\'}, "\\");
    EXPECT_EQ("a\\\\b\\\\\\\\c", escaper.Apply("a\\b\\\\c"));
    EXPECT_EQ("plain", escaper.Apply("plain"));

    const CharactersEscaper<String> quotes("quotes", {'"', '\''}, "^");
    EXPECT_EQ("^\"a^'", quotes.Apply("\"a'"));
}

TEST(SanitizationFilterTest, XmlEntitiesRoundTrip)
{
    const XmlHtmlEntitiesCoder<String> encoder(CodingFilterMode::EncoderMode, "encoder");
    const XmlHtmlEntitiesCoder<String> decoder(CodingFilterMode::DecoderMode, "decoder");
    const String text("a<b & c>d \"q\" 'a'");
    const String encoded = encoder.Apply(text);
    EXPECT_EQ("a&lt;b &amp; c&gt;d &quot;q&quot; &apos;a&apos;", encoded);
    EXPECT_EQ(text, decoder.Apply(encoded));

    EXPECT_EQ("&#32;  ", encoder.Apply("   "));
    EXPECT_EQ("", encoder.Apply(""));

    const XmlHtmlEntitiesCoder<String> none(CodingFilterMode::None, "none");
    EXPECT_EQ("a<b", none.Apply("a<b"));
}

TEST(SanitizationFilterTest, XmlDecoderRejectsUnknownEntities)
{
    const XmlHtmlEntitiesCoder<String> decoder(CodingFilterMode::DecoderMode, "decoder");
    for (const char* text : {"&nbsp;", "a & b", "&#32;"})
    {
        EXPECT_THROW(decoder.Apply(text), boost::property_tree::xml_parser::xml_parser_error) << text;
    }
}

TEST(SanitizationFilterTest, EnumerationNames)
{
    std::ostringstream os;
    os << StringFilterKind::NewLine << ' ' << CodingFilterMode::DecoderMode << ' ' << static_cast<CodingFilterMode>(7);
    EXPECT_EQ("NewLine DecoderMode 7", os.str());

    StringFilterKind kind = StringFilterKind::None;
    std::istringstream("NewLine") >> kind;
    EXPECT_EQ(StringFilterKind::NewLine, kind);

    kind = StringFilterKind::None;
    std::istringstream is("newline");
    is >> kind;
    EXPECT_TRUE(is.fail());
    EXPECT_EQ(StringFilterKind::None, kind);

    CodingFilterMode mode = CodingFilterMode::None;
    std::istringstream("EncoderMode") >> mode;
    EXPECT_EQ(CodingFilterMode::EncoderMode, mode);
}

} // namespace
