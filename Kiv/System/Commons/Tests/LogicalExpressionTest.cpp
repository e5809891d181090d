// The boolean language of "condition" attributes: which texts it accepts,
// what they evaluate to, their reverse-Polish form, and texts far longer and
// deeper than a call stack could hold.
#include "Kiv/System/Commons/Configuration/LogicalExpression.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/Configuration/PlaceholderExpression.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstddef>
#include <string>
#include <vector>

namespace
{

using Kiv::String;
using Kiv::System::Commons::ArgumentException;
using Kiv::System::Commons::InvalidOperationException;
using Kiv::System::Commons::Configuration::LogicalExpression;
using Kiv::System::Commons::Configuration::PlaceholderExpression;
using RpnItem = LogicalExpression::RpnItem;
using RpnOperator = LogicalExpression::RpnOperator;

// The sequence as text: operands as "true"/"false", operators as their character.
std::string Describe(const std::vector<RpnItem>& rpn)
{
    std::string text;
    for (const RpnItem& item : rpn)
    {
        if (!text.empty())
        {
            text += ' ';
        }
        if (item.IsOperand())
        {
            text += item.GetOperand() ? "true" : "false";
            continue;
        }
        switch (item.GetOperator())
        {
        case RpnOperator::And:
            text += '&';
            break;
        case RpnOperator::Or:
            text += '|';
            break;
        case RpnOperator::Not:
            text += '!';
            break;
        case RpnOperator::Equal:
            text += '=';
            break;
        default:
            text += '?';
            break;
        }
    }
    return text;
}

enum class Outcome
{
    True,
    False,
    Invalid,
};

TEST(LogicalExpressionTest, EvaluatesExactlyTheLanguage)
{
    struct Case
    {
        std::string text;
        Outcome expected;
    };
    const Case cases[] = {
        {"true", Outcome::True},
        {"false", Outcome::False},
        {"(true)", Outcome::True},
        {"false=false", Outcome::True},
        {"true=false", Outcome::False},
        {"true & !false", Outcome::True},
        {"true|false&false", Outcome::True},
        {"true=true&false", Outcome::False},
        {"!true=false", Outcome::True},
        {"!(!true)", Outcome::True},
        {"false|false|true", Outcome::True},
        {"(true|false)&false", Outcome::False},
        {"  true  ", Outcome::True},
        {"t rue", Outcome::Invalid}, // passes the syntax check without its blank, yields no token
        {"!!true", Outcome::Invalid},
        {"TRUE", Outcome::Invalid},
        {"True", Outcome::Invalid},
        {"", Outcome::Invalid},
        {" ", Outcome::Invalid},
        {"true\t", Outcome::Invalid},
        {"true\n", Outcome::Invalid},
        {"abc=abc", Outcome::Invalid},
        {"true)", Outcome::Invalid},
        {"(true))", Outcome::Invalid},
        {"(true", Outcome::Invalid},
        {")true(", Outcome::Invalid},
        {"true&", Outcome::Invalid},
        {"&true", Outcome::Invalid},
        {"=true", Outcome::Invalid},
        {"truefalse", Outcome::Invalid},
        {"()", Outcome::Invalid},
        {std::string("true\0", 5), Outcome::Invalid},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("text '" + c.text + "'");
        bool result = true;
        const bool valid = LogicalExpression().TryParseAndEvaluate(String(c.text), result);
        if (c.expected == Outcome::Invalid)
        {
            EXPECT_FALSE(valid);
            EXPECT_TRUE(result) << "an invalid text must leave the result unchanged";
            result = false;
            EXPECT_FALSE(LogicalExpression().TryParseAndEvaluate(String(c.text), result));
            EXPECT_FALSE(result);
        }
        else
        {
            ASSERT_TRUE(valid);
            EXPECT_EQ(c.expected == Outcome::True, result);
        }
    }
}

TEST(LogicalExpressionTest, ConvertsToReversePolishNotation)
{
    struct Case
    {
        const char* text;
        bool converts;
        const char* rpn;
    };
    const Case cases[] = {
        {"true|false&false", true, "true false false & |"},
        {"true=true&false", true, "true true = false &"},
        {"!true=false", true, "true ! false ="},
        {"!(!true)", true, "true ! !"},
        {"!!true", true, "! true !"},
        {"true&", true, "true &"},
        {"truefalse", true, "true false"},
        {"fa lse", true, ""},
        {"&true", false, ""},
        {"(true", false, "true"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::vector<RpnItem> rpn;
        EXPECT_EQ(c.converts, LogicalExpression::TryConvertToRpn(c.text, rpn));
        EXPECT_EQ(c.rpn, Describe(rpn));
    }

    std::vector<RpnItem> rpn{RpnItem(false)};
    ASSERT_TRUE(LogicalExpression::TryConvertToRpn("true", rpn));
    EXPECT_EQ("false true", Describe(rpn)) << "conversion appends to the sequence";
}

TEST(LogicalExpressionTest, EvaluationRejectsMalformedSequences)
{
    const std::vector<std::vector<RpnItem>> malformed = {
        {},
        {RpnItem()},
        {RpnItem(true), RpnItem()},
        {RpnItem(RpnOperator::Not)},
        {RpnItem(true), RpnItem(RpnOperator::And)},
        {RpnItem(true), RpnItem(true), RpnItem(RpnOperator::None)},
        {RpnItem(true), RpnItem(false)},
    };
    for (const auto& rpn : malformed)
    {
        SCOPED_TRACE(rpn.size());
        bool result = true;
        EXPECT_FALSE(LogicalExpression::EvalRpn(rpn, result));
        EXPECT_TRUE(result);
    }
}

TEST(LogicalExpressionTest, ItemsGuardTheirKind)
{
    EXPECT_EQ(RpnOperator::And, RpnItem::ParseOperator('&'));
    EXPECT_EQ(RpnOperator::Or, RpnItem::ParseOperator('|'));
    EXPECT_EQ(RpnOperator::Not, RpnItem::ParseOperator('!'));
    EXPECT_EQ(RpnOperator::Equal, RpnItem::ParseOperator('='));
    EXPECT_EQ(RpnOperator::None, RpnItem::ParseOperator('('));

    try
    {
        RpnItem item('x');
        FAIL() << "no exception";
    }
    catch (const ArgumentException& e)
    {
        EXPECT_EQ("Invalid operatorRpn 'x'", e.GetMessage());
    }
    try
    {
        (void)RpnItem(true).GetOperator();
        FAIL() << "no exception";
    }
    catch (const InvalidOperationException& e)
    {
        EXPECT_EQ("Invalid RpnItemKind.", e.GetMessage());
    }
    EXPECT_THROW((void)RpnItem('&').GetOperand(), InvalidOperationException);
    EXPECT_THROW((void)RpnItem().GetOperand(), InvalidOperationException);
}

TEST(LogicalExpressionTest, PreTestLooksOnlyForKeywordsAndOperators)
{
    struct Case
    {
        const char* text;
        bool expected;
    };
    const Case cases[] = {
        {"a|b", true}, {"falsehood", true}, {"x&", true}, {"!", true}, {"a=b", false}, {"(x)", false}, {"TRUE", false},
        {"", false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, LogicalExpression::IsLogicalExpression(String(c.text))) << c.text;
        EXPECT_EQ(c.expected, LogicalExpression::IsLogicalExpression(std::string(c.text))) << c.text;
    }
}

// Runs the function on a thread with a 256 KiB stack and waits for it.
template <class Function>
void RunOnSmallStack(Function function)
{
    struct Call
    {
        Function* function;
        static void* Run(void* argument)
        {
            pthread_setname_np(pthread_self(), "kiv-smallstack");
            (*static_cast<Call*>(argument)->function)();
            return nullptr;
        }
    } call{&function};
    pthread_attr_t attributes;
    ASSERT_EQ(0, pthread_attr_init(&attributes));
    ASSERT_EQ(0, pthread_attr_setstacksize(&attributes, 256 * 1024));
    pthread_t thread;
    ASSERT_EQ(0, pthread_create(&thread, &attributes, &Call::Run, &call));
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(0, pthread_join(thread, nullptr));
}

// Regression: a pattern engine that recursed per character crashed on a
// condition of 25 KB; a megabyte of deeply nested condition must evaluate
// on a small stack.
TEST(LogicalExpressionTest, MegabyteConditionsEvaluateOnASmallStack)
{
    constexpr std::size_t depth = 200000;
    std::string nested;
    nested.reserve(6 * depth);
    for (std::size_t i = 0; i < depth; ++i)
    {
        nested += "!(";
    }
    nested += "true";
    nested.append(depth, ')'); // an even number of negations
    ASSERT_GT(nested.size(), 600000u);

    std::string chain = "false";
    while (chain.size() < 1000000)
    {
        chain += " | false & true";
    }
    chain += " | true";

    std::string invalid(1000000, '(');

    bool nestedResult = false;
    bool chainResult = false;
    bool nestedValid = false;
    bool chainValid = false;
    bool invalidValid = true;
    bool conditionResult = false;
    RunOnSmallStack([&] {
        nestedValid = LogicalExpression().TryParseAndEvaluate(String(nested), nestedResult);
        chainValid = LogicalExpression().TryParseAndEvaluate(String(chain), chainResult);
        bool ignored = false;
        invalidValid = LogicalExpression().TryParseAndEvaluate(String(invalid), ignored);
        conditionResult = PlaceholderExpression().ResolveCondition(String(nested));
    });
    EXPECT_TRUE(nestedValid);
    EXPECT_TRUE(nestedResult);
    EXPECT_TRUE(chainValid);
    EXPECT_TRUE(chainResult);
    EXPECT_FALSE(invalidValid);
    EXPECT_TRUE(conditionResult);
}

} // namespace
