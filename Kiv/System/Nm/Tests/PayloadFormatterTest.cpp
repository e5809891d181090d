#include "Kiv/System/Nm/Internal/PayloadFormatter.hpp"

#include "Kiv/System/Commons/NotSupportedException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::System::Nm::Internal::Tests
{
namespace
{

using Kiv::System::Commons::Tests::MessageOf;
using Kiv::System::Rsc::Services::RscType;
using Field = PayloadFormatter::Field;
using Fields = PayloadFormatter::Fields;

std::string Text(const Fields& fields)
{
    return PayloadFormatter(fields).ToString().c_str();
}

struct FormatCase
{
    const char* what;
    Fields fields;
    std::string expected;
};

TEST(PayloadFormatterTest, RendersTheFormatStringWithTheTextsOfTheOtherFields)
{
    const std::vector<FormatCase> cases = {
        {"no fields", {}, ""},
        {"a lone format string stays unformatted", {Field("Value {0}")}, "Value {0}"},
        {"indexed", {Field("Value {0} of {1}"), Field(std::int32_t{5}), Field(std::uint32_t{7})}, "Value 5 of 7"},
        {"reordered", {Field("{1}-{0}"), Field("a"), Field("b")}, "b-a"},
        {"automatic", {Field("{}{}"), Field("x"), Field("y")}, "xy"},
        {"referenced twice, one unreferenced", {Field("{0}{0}"), Field("z"), Field("unused")}, "zz"},
        {"string specification", {Field("[{0:>4.2}]"), Field("abc")}, "[  ab]"},
        {"index beyond the values", {Field("{0}{2}"), Field("a"), Field("b")}, ""},
        {"unbalanced brace", {Field("{0"), Field("a")}, ""},
        {"bool", {Field("{0}/{1}"), Field(true), Field(false)}, "true/false"},
        {"integers", {Field("{0} {1} {2} {3}"), Field(std::int16_t{-3}), Field(std::uint16_t{65535}),
                         Field(std::int64_t{-9000000000}), Field(std::uint64_t{18446744073709551615ull})},
            "-3 65535 -9000000000 18446744073709551615"},
        {"reals in the %g form", {Field("{0} {1} {2}"), Field(123456789.0), Field(0.5), Field(1.5f)},
            "1.23457e+08 0.5 1.5"},
        {"empty value", {Field("<{0}>"), Field()}, "<>"},
        {"secure string is never written",
            {Field("<{0}>"), Field::CreateString("secret", RscType::SecureString)}, "<>"},
        {"date and time", {Field("{0}"), Field(DateTime(2026, 12, 18, 1, 2, 3, 4, 5, DateTimeKind::Utc))},
            "2026-12-18T01:02:03.004005"},
    };
    for (const FormatCase& c : cases)
    {
        EXPECT_EQ(Text(c.fields), c.expected) << c.what;
    }
}

// Pins the fault that 8-bit fields were formatted as characters: 66 became
// "B" and a 0 ended the text.
TEST(PayloadFormatterTest, EightBitFieldsAreNumbers)
{
    EXPECT_EQ(Text({Field("{0}"), Field(std::int8_t{66})}), "66");
    EXPECT_EQ(Text({Field("{0}"), Field(std::int8_t{-1})}), "-1");
    EXPECT_EQ(Text({Field("a{0}b{1}"), Field(std::uint8_t{0}), Field(std::uint8_t{255})}), "a0b255");
    EXPECT_EQ(PayloadFormatter::FormatValue(Field(std::uint8_t{65})), "65");
}

TEST(PayloadFormatterTest, FieldsWithoutATextFormAreRefused)
{
    for (const auto& [field, name] : std::vector<std::pair<Field, std::string>>{
             {Field::CreateStruct(2), "Struct"},
         })
    {
        EXPECT_EQ(MessageOf<Kiv::System::Commons::NotSupportedException>(
                      [&] { (void)PayloadFormatter(Fields{Field("{0}"), field}).ToString(); }),
            "Payload: cannot format payload field with data type: " + name);
    }
}

// Pins the fault that a variant field of one of these types (an alarm's user
// parameter) made the whole payload fail to become text.
TEST(PayloadFormatterTest, VariantValuesOfEveryPlainTypeBecomeText)
{
    const char16_t character = u'x';
    for (const auto& [field, text] : std::vector<std::pair<Field, std::string>>{
             {Field(character), "120"},
             {Field::CreateString("ansi", RscType::AnsiString), "ansi"},
             {Field::CreateIecValue(RscType::IecTime, -5), "-5"},
             {Field::CreateIecValue(RscType::IecTime64, 7), "7"},
             {Field::CreateIecValue(RscType::IecDate64, 8), "8"},
             {Field::CreateIecValue(RscType::IecDateTime64, 9), "9"},
             {Field::CreateIecValue(RscType::IecTimeOfDay64, 10), "10"},
         })
    {
        EXPECT_EQ(Text({Field("<{0}>"), field}), "<" + text + ">") << text;
    }
}

// Pins the fault that a payload of more than 50 fields (a long text spread
// over pieces) could not become text at all, so the notification log lost it.
TEST(PayloadFormatterTest, AnyNumberOfFieldsIsFormatted)
{
    Fields fields{Field("{0}{48}{199}")};
    for (int i = 1; i <= 200; ++i)
    {
        fields.emplace_back(std::int32_t{i});
    }
    EXPECT_EQ(Text(fields), "149200");
}

TEST(PayloadFormatterTest, FormatValuesKeepsTheOrder)
{
    const auto texts = PayloadFormatter::FormatValues({Field("f"), Field(std::uint32_t{3}), Field()});
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "f");
    EXPECT_EQ(texts[1], "3");
    EXPECT_EQ(texts[2], "");
}

} // namespace
} // namespace Kiv::System::Nm::Internal::Tests
