#include "Kiv/Plc/Exp/OperatorType.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace
{

using Kiv::Plc::Exp::OperatorType;

TEST(OperatorTypeTest, Classification)
{
    for (int value = 0; value < 256; ++value)
    {
        const auto type = static_cast<OperatorType>(value);
        const bool changed = value >= 7 && value <= 9;
        EXPECT_EQ(changed, Kiv::Plc::Exp::IsChanged(type)) << value;
        EXPECT_EQ(changed || value == 12, Kiv::Plc::Exp::IsUnary(type)) << value;
        EXPECT_EQ(!(changed || value == 12), Kiv::Plc::Exp::IsBinary(type)) << value;
    }
}

TEST(OperatorTypeTest, WritesTheNineNamesAndNumbersWithTheFailBitOtherwise)
{
    const char* names[] = {"None", "Equals", "NotEqual", "GreaterThan", "GreaterEqual", "LessThan", "LessEqual",
        nullptr, nullptr, nullptr, "And", "Or", nullptr, nullptr};
    for (int value = 0; value < 14; ++value)
    {
        std::ostringstream os;
        os << static_cast<OperatorType>(value);
        EXPECT_EQ(names[value] != nullptr ? names[value] : std::to_string(value), os.str());
        EXPECT_EQ(names[value] == nullptr, os.fail()) << value;
    }
}

TEST(OperatorTypeTest, ReadsOnlyTheExactNames)
{
    struct Case
    {
        const char* text;
        bool ok;
        OperatorType expected;
    };
    const Case cases[] = {
        {"GreaterThan", true, OperatorType::GreaterThan},
        {"  And ", true, OperatorType::And},
        {"greaterthan", false, OperatorType::Or},
        {"Not", false, OperatorType::Or},
        {"3", false, OperatorType::Or},
        {"RisingEdge", false, OperatorType::Or},
    };
    for (const Case& c : cases)
    {
        std::istringstream is(c.text);
        OperatorType target = OperatorType::Or;
        is >> target;
        EXPECT_EQ(c.ok, !is.fail()) << c.text;
        EXPECT_EQ(c.expected, target) << c.text;
    }
}

} // namespace
