#include "Kiv/Plc/Commons/Gds/StaticStringBase.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/StringConverter.hpp"

#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

namespace Kiv::Plc::Commons::Tests
{

using Kiv::System::Commons::Tests::MessageOf;

using Kiv::Plc::Commons::Gds::StaticStringBase;
using Kiv::Plc::Commons::Internal::Gds::StringConverter;

namespace
{
// A string of capacity N followed by guard bytes that nothing may touch.
template <std::uint16_t N>
struct alignas(2) GuardedString
{
    GuardedString() : header(N) { data.fill(0xAA); }
    StaticStringBase header;
    std::array<std::uint8_t, 2 * (N + 1) + 16> data;
};

} // namespace

TEST(StaticStringTest, SizeRule)
{
    struct Case
    {
        std::uint16_t capacity;
        std::uint32_t width;
        std::uint32_t size;
    };
    for (const Case& c : {Case{80, 1, 86}, Case{81, 1, 86}, Case{511, 1, 516}, Case{0, 1, 6}, Case{0, 2, 6},
             Case{80, 2, 166}, Case{255, 2, 516}})
    {
        EXPECT_EQ(c.size, StaticStringBase::GetSize(c.capacity, c.width)) << c.capacity << " " << c.width;
    }
    GuardedString<255> s;
    EXPECT_EQ(516u, s.header.GetSize(DataType::IecWString));
    EXPECT_EQ(256u + 4u, s.header.GetSize(DataType::IecString));
    EXPECT_EQ("Invalid parameter value: 'dataType' = 'String'",
        MessageOf([&] { (void)s.header.GetSize(DataType::String); }));
    EXPECT_EQ("Invalid parameter value: 'dataType' = 'ClrString'",
        MessageOf([&] { (void)s.header.GetSize(DataType::ClrString); }));
    EXPECT_EQ("Invalid parameter value: 'dataType' = 'StaticString[]'",
        MessageOf([&] { (void)s.header.GetSize(DataType::StaticString | DataType::Array); }));
}

TEST(StaticStringTest, AssignCutsAtTheCapacityAndZeroesTheRest)
{
    GuardedString<80> s;
    EXPECT_EQ(3u, StaticStringBase::AssignStaticString(s.header.GetData(), 80, "abc"));
    EXPECT_EQ(0, std::memcmp(s.data.data(), "abc", 3));
    for (std::size_t i = 3; i <= 80; ++i)
    {
        ASSERT_EQ(0, s.data[i]) << i;
    }
    EXPECT_EQ(0xAA, s.data[81]);

    GuardedString<3> small;
    EXPECT_EQ(3u, StaticStringBase::AssignStaticString(small.header.GetData(), 3, "abcdef"));
    EXPECT_EQ("abc", StaticStringBase::ConvertStaticString(small.header.GetData()));
    EXPECT_EQ(0xAA, small.data[4]);

    GuardedString<0> empty;
    EXPECT_EQ(0u, StaticStringBase::AssignStaticString(empty.header.GetData(), 0, "abc"));
    EXPECT_EQ(0xAA, empty.data[0]);
    EXPECT_EQ(0u, StaticStringBase::AssignStaticString(empty.header.GetData16(), 0, "abc"));
    EXPECT_EQ(0xAA, empty.data[0]);

    GuardedString<10> wide;
    EXPECT_EQ(0u, StaticStringBase::AssignStaticString(wide.header.GetData16(), 10, ""));
    for (std::size_t i = 0; i < 22; ++i)
    {
        ASSERT_EQ(0, wide.data[i]) << i;
    }
    EXPECT_EQ(0xAA, wide.data[22]);
}

TEST(StaticStringTest, WideAssignSplitsASurrogatePairAtTheCapacity)
{
    GuardedString<2> s;
    EXPECT_EQ(2u, StaticStringBase::AssignStaticString(s.header.GetData16(), 2, "a\xF0\x9F\x98\x80"));
    const char16_t* data = s.header.GetData16();
    EXPECT_EQ(u'a', data[0]);
    EXPECT_EQ(0xD83D, data[1]);
    EXPECT_EQ(0, data[2]);
    EXPECT_EQ(0xAA, s.data[6]);

    GuardedString<8> round;
    StaticStringBase::AssignStaticString(round.header.GetData16(), 8, "a\xC3\xA4\xF0\x9F\x98\x80");
    EXPECT_EQ("a\xC3\xA4\xF0\x9F\x98\x80", StaticStringBase::ConvertStaticString(round.header.GetData16()));
}

TEST(StaticStringTest, BadInput)
{
    EXPECT_EQ("Pointer is null.",
        MessageOf([] { StaticStringBase::AssignStaticString(static_cast<std::uint8_t*>(nullptr), 3, "a"); }));
    EXPECT_EQ("Pointer is null.",
        MessageOf([] { StaticStringBase::AssignStaticString(static_cast<char16_t*>(nullptr), 3, "a"); }));
    EXPECT_EQ("Pointer is null.",
        MessageOf([] { (void)StaticStringBase::ConvertStaticString(static_cast<const char16_t*>(nullptr)); }));

    GuardedString<4> s;
    EXPECT_THROW(StaticStringBase::AssignStaticString(s.header.GetData16(), 4, "a\xFF"), std::range_error);
    EXPECT_EQ(0xAA, s.data[0]) << "the data area is not touched before the conversion succeeded";
    const char16_t lone[] = {u'a', 0xD800, 0};
    EXPECT_THROW((void)StaticStringBase::ConvertStaticString(lone), std::range_error);
}

TEST(StaticStringTest, CopyToTakesHeaderAndData)
{
    GuardedString<5> source;
    source.header.SetLength(StaticStringBase::AssignStaticString(source.header.GetData(), 5, "hello"));
    GuardedString<5> destination;
    source.header.CopyTo(destination.header);
    EXPECT_EQ(5u, destination.header.GetLength());
    EXPECT_EQ("hello", StaticStringBase::ConvertStaticString(destination.header.GetData()));
    EXPECT_EQ(0xAA, destination.data[6]);
}

TEST(StaticStringTest, ConverterResultsAndTerminator)
{
    std::array<char16_t, 4> wide{};
    wide.fill(0x7777);
    std::uint16_t length = 99;
    EXPECT_EQ(1, StringConverter::ConvertFromUtf8ToUtf16("abc", 3, wide.data(), 2, length));
    EXPECT_EQ(2u, length);
    EXPECT_EQ(u'a', wide[0]);
    EXPECT_EQ(u'b', wide[1]);
    EXPECT_EQ(0, wide[2]);
    EXPECT_EQ(0x7777, wide[3]);

    EXPECT_EQ(0, StringConverter::ConvertFromUtf8ToUtf16("abc", 3, wide.data(), 3, length));
    EXPECT_EQ(3u, length);
    EXPECT_EQ(0, StringConverter::ConvertFromUtf8ToUtf16("abc", 0, wide.data(), 3, length));
    EXPECT_EQ(0u, length);
    EXPECT_EQ(0, wide[0]);

    EXPECT_EQ(1, StringConverter::ConvertFromUtf8ToUtf16("ab\xFF" "cd", 5, wide.data(), 3, length));
    EXPECT_EQ(2u, length);
    EXPECT_EQ(0, wide[2]);

    std::array<char, 5> narrow{};
    narrow.fill('#');
    const char16_t pair[] = {0xD83D, 0xDE00};
    EXPECT_EQ(1, StringConverter::ConvertFromUtf16ToUtf8(pair, 2, narrow.data(), 3, length));
    EXPECT_EQ(0u, length);
    EXPECT_EQ(0, narrow[0]);
    EXPECT_EQ('#', narrow[1]);
    EXPECT_EQ(0, StringConverter::ConvertFromUtf16ToUtf8(pair, 2, narrow.data(), 4, length));
    EXPECT_EQ(4u, length);
    EXPECT_EQ(0, narrow[4]);
    const char16_t lone[] = {u'x', 0xDC00};
    EXPECT_EQ(1, StringConverter::ConvertFromUtf16ToUtf8(lone, 2, narrow.data(), 4, length));
    EXPECT_EQ(1u, length);
}

} // namespace Kiv::Plc::Commons::Tests
