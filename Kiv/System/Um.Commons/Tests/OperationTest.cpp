#include "Kiv/System/Um.Commons/Operation.hpp"
#include "Kiv/System/Um.Commons/UmAuthenticationResult.hpp"

#include <gtest/gtest.h>

#include <sstream>

using Kiv::System::Um::Commons::Operation;
using Kiv::System::Um::Commons::UmAuthenticationResult;

namespace
{

struct WriteCase
{
    std::uint32_t value;
    const char* text;
    bool fails;
};

TEST(OperationTest, WritesNamesJoinedByBar)
{
    const WriteCase cases[] = {
        {0, "None", false},
        {0x21, "Browse|ReadValue", false},
        {0x60, "ReadValue|WriteValue", false},
        {0x20000, "Login", false},
        {0x40000, "0x40000", true},
        {0x40001, "0x40001", true},
    };
    for (const auto& c : cases)
    {
        std::ostringstream os;
        os << static_cast<Operation>(c.value);
        EXPECT_EQ(os.str(), c.text) << c.value;
        EXPECT_EQ(os.fail(), c.fails) << c.value;
    }
}

struct ParseCase
{
    const char* text;
    bool ok;
    std::uint32_t value;
};

TEST(OperationTest, ParsesPiecesSplitAtBarCommaSemicolon)
{
    const ParseCase cases[] = {
        {"ReadValue, WriteValue", true, 0x60},
        {"ReadValue|WriteValue", true, 0x60},
        {" ReadValue ; WriteValue ", true, 0x60},
        {"", true, 0},
        {" ,;| ", true, 0},
        {"None", true, 0},
        {"readvalue", false, 0x7},
        {"ReadValue|Bogus", false, 0x7},
    };
    for (const auto& c : cases)
    {
        Operation value = static_cast<Operation>(0x7);
        EXPECT_EQ(Kiv::TryGetEnumValue(c.text, value), c.ok) << c.text;
        EXPECT_EQ(static_cast<std::uint32_t>(value), c.value) << c.text;

        std::istringstream is(c.text);
        Operation streamed = static_cast<Operation>(0x7);
        is >> streamed;
        if (c.ok && *c.text != '\0')
        {
            EXPECT_FALSE(is.fail()) << c.text;
            EXPECT_EQ(static_cast<std::uint32_t>(streamed), c.value) << c.text;
        }
        if (!c.ok)
        {
            EXPECT_TRUE(is.fail()) << c.text;
            EXPECT_EQ(static_cast<std::uint32_t>(streamed), 0x7u) << c.text;
        }
    }
}

TEST(UmAuthenticationResultTest, NamesFollowTheirOwnValues)
{
    std::ostringstream os;
    os << static_cast<UmAuthenticationResult>(2);
    EXPECT_EQ(os.str(), "Failed");
    std::istringstream is("Success");
    UmAuthenticationResult value = UmAuthenticationResult::None;
    is >> value;
    EXPECT_EQ(value, UmAuthenticationResult::Success);
    EXPECT_EQ(static_cast<int>(value), 1);
    EXPECT_THROW(Kiv::GetEnumString(static_cast<UmAuthenticationResult>(9)), Kiv::Exception);
}

} // namespace
