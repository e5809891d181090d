// Placeholders ($NAME$) in configuration values: finding them, resolving them
// from the process's variables, conditions, and variables that refer to
// themselves.
#include "Kiv/System/Commons/Configuration/PlaceholderExpression.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ExceptionTypeId.hpp"
#include "Kiv/System/Commons/InvalidConfigException.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Kiv::String;
using Kiv::System::Commons::ArgumentException;
using Kiv::System::Commons::ExceptionTypeId;
using Kiv::System::Commons::InvalidConfigException;
using Kiv::System::Commons::Configuration::PlaceholderExpression;

// The variables of the examples live in the process environment, under names
// of their own.
class PlaceholderExpressionTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const std::vector<std::pair<std::string, std::string>> variables = {
            {"KIVT_A", "x"},
            {"KIVT_B", "$KIVT_A$y"},
            {"KIVT_T", "true"},
            {"KIVT_EMPTY", ""},
            {"KIVT_HALF", "$KIVT_"}, // its "$" pairs with one that follows it in the text
            {"KIVT_EQ", "v=secret"},
            {"KIVT_SELF", "$KIVT_SELF$x"},
            {"KIVT_LOOP", "$KIVT_LOOP$"},
            {"KIVT_PING", "$KIVT_PONG$"},
            {"KIVT_PONG", "a$KIVT_PING$"},
        };
        for (const auto& [name, value] : variables)
        {
            ASSERT_EQ(0, setenv(name.c_str(), value.c_str(), 1));
        }
        // Each level doubles the one below: 2^40 substitutions if unbounded.
        for (int level = 0; level < 40; ++level)
        {
            const std::string below = "$KIVT_D" + std::to_string(level + 1) + "$";
            ASSERT_EQ(0, setenv(("KIVT_D" + std::to_string(level)).c_str(), (below + below).c_str(), 1));
        }
        ASSERT_EQ(0, setenv("KIVT_D40", "ab", 1));
    }
};

TEST_F(PlaceholderExpressionTest, ResolvesPlaceholders)
{
    struct Case
    {
        std::string input;
        std::string expected;
    };
    const Case cases[] = {
        {"a$KIVT_A$b", "axb"},
        {"$KIVT_B$", "xy"},
        {"costs 5$", "costs 5$"},
        {"$KIVT_A$ costs 5$", "x costs 5$"},
        {"no placeholder", "no placeholder"},
        {"", ""},
        {"[$KIVT_EMPTY$]", "[]"},
        {"$KIVT_HALF$A$!", "x!"},
        {"$KIVT_T$", "true"},
        {"!$KIVT_T$", "false"},
        {"$KIVT_A$|q", "x|q"},
        {"$KIVT_T$ & false", "false"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.input);
        String output;
        ASSERT_TRUE(PlaceholderExpression().TryResolve(String(c.input), output));
        EXPECT_EQ(c.expected, output);
        EXPECT_EQ(c.expected, PlaceholderExpression().Resolve(String(c.input)));
    }
}

TEST_F(PlaceholderExpressionTest, UnknownNamesFail)
{
    struct Case
    {
        std::string input;
        std::string name; // what TryResolve leaves in the output
    };
    const Case cases[] = {
        {"$KIVT_C$", "KIVT_C"},
        {"$$", ""},
        {"a$KIVT_A$b$KIVT_C$c", "KIVT_C"},
        // Regression: the lookup by C string took "KIVT_A\0z" for KIVT_A, and
        // getenv took "KIVT_EQ=v" for KIVT_EQ with a value beginning "v=".
        {std::string("$KIVT_A\0z$", 10), std::string("KIVT_A\0z", 8)},
        {"$KIVT_EQ=v$", "KIVT_EQ=v"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.input);
        String output("unchanged?");
        EXPECT_FALSE(PlaceholderExpression().TryResolve(String(c.input), output));
        EXPECT_EQ(c.name, output);
        try
        {
            (void)PlaceholderExpression().Resolve(String(c.input));
            ADD_FAILURE() << "no exception";
        }
        catch (const ArgumentException& e)
        {
            EXPECT_EQ(ExceptionTypeId::Argument, e.GetTypeId());
            EXPECT_EQ("Invalid parameter value: 'input' = '" + c.input + "': Placeholder expression is invalid.",
                e.GetMessage());
        }
    }
}

// Regression: resolution started again after every substitution without a
// bound, so a variable whose value holds its own placeholder never ended and
// nested doubling grew exponentially. Each now fails after a bounded amount
// of work, naming the placeholder, with a message that says why.
TEST_F(PlaceholderExpressionTest, SelfReferencesFailInBoundedWork)
{
    const std::pair<const char*, const char*> cases[] = {
        {"A = $KIVT_SELF$", "KIVT_SELF"},
        {"$KIVT_LOOP$", "KIVT_LOOP"},
        {"$KIVT_PING$", "KIVT_P"},
        {"$KIVT_D0$", "KIVT_D"},
    };
    for (const auto& [input, name] : cases)
    {
        SCOPED_TRACE(input);
        String output;
        EXPECT_FALSE(PlaceholderExpression().TryResolve(input, output));
        EXPECT_TRUE(output.StartsWith(name)) << output;
        try
        {
            (void)PlaceholderExpression().Resolve(input);
            ADD_FAILURE() << "no exception";
        }
        catch (const ArgumentException& e)
        {
            EXPECT_TRUE(e.GetMessage().Contains("needs more than 4096 substitutions")) << e.GetMessage();
        }
        EXPECT_THROW((void)PlaceholderExpression().ResolveCondition(input), ArgumentException);
    }

    // Up to the bound, values that bring placeholders along resolve.
    std::string many;
    for (std::size_t i = 0; i < PlaceholderExpression::maxSubstitutions / 2; ++i)
    {
        many += "$KIVT_B$";
    }
    String output;
    ASSERT_TRUE(PlaceholderExpression().TryResolve(String(many), output));
    EXPECT_EQ(PlaceholderExpression::maxSubstitutions, output.size());
}

TEST_F(PlaceholderExpressionTest, ConditionsMustEvaluate)
{
    struct Case
    {
        const char* condition;
        bool expected;
    };
    const Case valid[] = {
        {"", true}, {"$KIVT_T$", true}, {"!$KIVT_T$", false}, {"$KIVT_T$ = false", false}, {"(true)", true},
    };
    for (const Case& c : valid)
    {
        EXPECT_EQ(c.expected, PlaceholderExpression().ResolveCondition(c.condition)) << c.condition;
    }

    struct Failure
    {
        const char* condition;
        const char* reason;
    };
    const Failure failures[] = {
        {"$KIVT_A$", "Condition expression is invalid."},
        {"maybe", "Condition expression is invalid."},
        {"TRUE", "Condition expression is invalid."},
        {"$KIVT_C$", "Placeholder expression is invalid."},
        {"$KIVT_T$ & $KIVT_C$", "Placeholder expression is invalid."},
    };
    for (const Failure& f : failures)
    {
        SCOPED_TRACE(f.condition);
        try
        {
            (void)PlaceholderExpression().ResolveCondition(f.condition);
            ADD_FAILURE() << "no exception";
        }
        catch (const ArgumentException& e)
        {
            EXPECT_EQ(String("Invalid parameter value: 'input' = '") + f.condition + "': " + f.reason, e.GetMessage());
        }
    }
}

TEST_F(PlaceholderExpressionTest, LogicalExpressionForms)
{
    bool truth = false;
    EXPECT_TRUE(PlaceholderExpression::TryResolveLogicalExpression("!false", truth));
    EXPECT_TRUE(truth);
    String text("unchanged");
    EXPECT_FALSE(PlaceholderExpression::TryResolveLogicalExpression("x|q", text));
    EXPECT_EQ("unchanged", text);
    EXPECT_TRUE(PlaceholderExpression::TryResolveLogicalExpression("true&false", text));
    EXPECT_EQ("false", text);
    EXPECT_EQ("true", PlaceholderExpression().ResolveLogicalExpression("true"));
    try
    {
        (void)PlaceholderExpression().ResolveLogicalExpression("x|q");
        ADD_FAILURE() << "no exception";
    }
    catch (const ArgumentException& e)
    {
        EXPECT_EQ("Cannot parse logical expression: x|q", e.GetMessage());
    }
    EXPECT_TRUE(PlaceholderExpression::HasLogicalExpression("a|b"));
    EXPECT_FALSE(PlaceholderExpression::HasLogicalExpression("a=b"));
}

TEST(PlaceholderSyntaxTest, FindsAndNamesPlaceholders)
{
    struct Case
    {
        std::string text;
        bool hasPlaceholder;
    };
    const Case cases[] = {
        {"a$b$c", true}, {"$$$", true}, {"$$", false}, {"$a\n$", false}, {"$a\r$", false}, {"$a\n$b$", true},
        {"", false}, {"$", false}, {"x$ $y", true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.hasPlaceholder, PlaceholderExpression::HasPlaceholder(String(c.text))) << c.text;
    }
    EXPECT_TRUE(PlaceholderExpression::HasPlaceholder("x$A$y", "A"));
    EXPECT_FALSE(PlaceholderExpression::HasPlaceholder("x$AB$y", "A"));

    const std::pair<const char*, const char*> names[] = {
        {"$A$", "A"}, {"$", ""}, {"A", ""}, {"$A$B$", "A$B"}, {"$$", ""}, {"$A", ""},
    };
    for (const auto& [text, name] : names)
    {
        EXPECT_EQ(name, PlaceholderExpression::GetPlaceholderName(text)) << text;
    }
    EXPECT_EQ("$", PlaceholderExpression::envVarSeperator);
}

TEST(PlaceholderSyntaxTest, EnumeratesNamesPairwise)
{
    PlaceholderExpression::Enumerator enumerator("x$A$y$!B$");
    ASSERT_TRUE(enumerator.MoveNext());
    EXPECT_EQ("A", enumerator.GetCurrent());
    EXPECT_FALSE(enumerator.IsCurrentBuiltIn());
    ASSERT_TRUE(enumerator.MoveNext());
    EXPECT_EQ("!B", enumerator.GetCurrent());
    EXPECT_TRUE(enumerator.IsCurrentBuiltIn());
    EXPECT_FALSE(enumerator.MoveNext());
    EXPECT_EQ("", enumerator.GetCurrent());

    PlaceholderExpression::Enumerator unterminated("x$A");
    try
    {
        (void)unterminated.MoveNext();
        FAIL() << "no exception";
    }
    catch (const InvalidConfigException& e)
    {
        EXPECT_EQ("Missing end tag '$' im placeholder expression 'x$A'", e.GetMessage());
    }
}

} // namespace
