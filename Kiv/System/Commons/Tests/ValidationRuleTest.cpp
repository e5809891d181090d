// The template validation rules, their combination and the failure messages.
#include "Kiv/System/Commons/Validation/AndRule.hpp"
#include "Kiv/System/Commons/Validation/Rules/DelegateRule.hpp"
#include "Kiv/System/Commons/Validation/Rules/LegalElementRule.hpp"
#include "Kiv/System/Commons/Validation/Rules/LegalElementsRule.hpp"
#include "Kiv/System/Commons/Validation/Rules/MaxRule.hpp"
#include "Kiv/System/Commons/Validation/Rules/MinRule.hpp"
#include "Kiv/System/Commons/Validation/Rules/RegexRule.hpp"
#include "Kiv/System/Commons/Validation/TestFailureMessages.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using Kiv::String;
using Kiv::System::Commons::Validation::AndRule;
using Kiv::System::Commons::Validation::TestFailureMessages;
using namespace Kiv::System::Commons::Validation::Rules;

TEST(ValidationRuleTest, MessagesArePaddedAndJoined)
{
    TestFailureMessages messages;
    EXPECT_EQ("", messages.ToString(5, '-'));
    messages.Add("abc");
    messages.Add("de");
    EXPECT_EQ("--abc\n---de", messages.ToString(5, '-'));
    EXPECT_EQ("abc\nde", messages.ToString(2, '-'));
}

TEST(ValidationRuleTest, MinimumAndMaximum)
{
    const MinRule<std::uint32_t> min("Age", 18);
    const MaxRule<std::uint32_t> max("Age", 65);
    TestFailureMessages messages;
    EXPECT_TRUE(min.Test(18, messages));
    EXPECT_TRUE(max.Test(65, messages));
    EXPECT_TRUE(messages.IsEmpty());
    EXPECT_FALSE(min.Test(17, messages));
    EXPECT_FALSE(max.Test(66, messages));
    EXPECT_EQ((std::vector<String>{"Age '17' is lower than the minimum 18", "Age '66' is greater than the maximum value 65"}),
        messages.GetMessages());
    EXPECT_EQ("Age is not lower than the minimum value 18", min.ToString());
    EXPECT_EQ("Age is not greater than the maximum value 65", max.ToString());
}

TEST(ValidationRuleTest, LegalElements)
{
    const LegalElementsRule<String> allowed("Name", {'a', 'b', 'c'}, true);
    const LegalElementsRule<String> forbidden("Name", {'/', '\\'}, false);
    TestFailureMessages messages;
    EXPECT_TRUE(allowed.Test("abcba", messages));
    EXPECT_TRUE(allowed.Test("", messages));
    EXPECT_TRUE(forbidden.Test("store-1", messages));
    EXPECT_TRUE(messages.IsEmpty());
    EXPECT_FALSE(allowed.Test("abx", messages));
    EXPECT_FALSE(forbidden.Test("a/b\\c", messages));
    EXPECT_EQ((std::vector<String>{"Input has an undefined element!", "Input has an illegal element!"}),
        messages.GetMessages());
    EXPECT_EQ("Input container/string contains at lease one undefined element/char", allowed.ToString());
    EXPECT_EQ("Input container/string contains at lease one invalid element/char", forbidden.ToString());

    const LegalElementsRule<std::vector<String>> names("Names", {"x", "y"}, true);
    EXPECT_TRUE(names.Test({"x", "y", "x"}, messages));
    EXPECT_FALSE(names.Test({"x", "z"}, messages));
}

TEST(ValidationRuleTest, LegalElement)
{
    const LegalElementRule<String> allowed("Mode", {"on", "off"}, true, "mode");
    const LegalElementRule<String> forbidden("User", {"root"}, false, "user");
    TestFailureMessages messages;
    EXPECT_TRUE(allowed.Test("on", messages));
    EXPECT_TRUE(forbidden.Test("guest", messages));
    EXPECT_FALSE(allowed.Test("auto", messages));
    EXPECT_FALSE(forbidden.Test("root", messages));
    EXPECT_EQ((std::vector<String>{"Input 'mode' has an undefined element!", "Input 'user' has an illegal element!"}),
        messages.GetMessages());
    EXPECT_EQ("Input value is undefined", allowed.ToString());
    EXPECT_EQ("Input value is invalid", forbidden.ToString());
}

TEST(ValidationRuleTest, DelegateAndCombination)
{
    int calls = 0;
    const DelegateRule<String> notEmpty("Store name",
        [&calls](const String& value, TestFailureMessages& messages)
        {
            ++calls;
            if (value.empty())
            {
                messages.Add("Store name is empty");
                return false;
            }
            return true;
        });
    const LegalElementsRule<String> noSlash("Store name", {'/'}, false);
    const AndRule<DelegateRule<String>, LegalElementsRule<String>> rule(notEmpty, noSlash);

    TestFailureMessages messages;
    EXPECT_TRUE(rule.Test("store", messages));
    EXPECT_FALSE(rule.Test("", messages));
    EXPECT_FALSE(rule.Test("a/b", messages));
    EXPECT_EQ(3, calls);
    EXPECT_EQ((std::vector<String>{"Store name is empty", "Input has an illegal element!"}), messages.GetMessages());
    EXPECT_EQ("Store name", rule.GetName());
    EXPECT_EQ("(Store name is invalid with the given candidate value) and (Input container/string contains at lease "
              "one invalid element/char)",
        rule.ToString());
}

TEST(ValidationRuleTest, RegexIsSearched)
{
    const RegexRule<String> rule("Serial", "[0-9]{3}");
    TestFailureMessages messages;
    EXPECT_TRUE(rule.Test("ab123cd", messages));
    EXPECT_FALSE(rule.Test("ab12cd", messages));
    EXPECT_EQ((std::vector<String>{"Input value does not match with given regex!"}), messages.GetMessages());
    EXPECT_EQ("Serial entered value matches with the defined regex", rule.ToString());

    const RegexRule<String> anchored("Serial", "^[a-z]+$");
    EXPECT_TRUE(anchored.Test("abc", messages));
    EXPECT_FALSE(anchored.Test("abc\ndef", messages));

    const RegexRule<String> dot("Pair", "^a.b$");
    EXPECT_TRUE(dot.Test("axb", messages));
    EXPECT_FALSE(dot.Test("a\nb", messages));
    EXPECT_FALSE(dot.Test("a\rb", messages));
}

// The rule runs over outside text: a long text must neither overflow the
// stack nor hang.
TEST(ValidationRuleTest, RegexOverALongTextGetsAnAnswer)
{
    const RegexRule<String> rule("Text", "^(.|\\s)*?x$");
    TestFailureMessages messages;
    const String text(std::string(1024 * 1024, 'a') + "x");
    const bool passes = rule.Test(text, messages);
    EXPECT_EQ(passes, messages.IsEmpty());
}

TEST(ValidationRuleTest, BadPatternRaises)
{
    EXPECT_THROW(RegexRule<String>("Bad", "([a-z"), Kiv::System::Commons::ArgumentException);
}

} // namespace
