#include "Kiv/Plc/Commons/VariableName.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Kiv::Plc::Commons::Tests
{

using Kiv::System::Commons::Tests::MessageOf;

using Range = VariableName::ArrayRange;
using ParseResult = VariableName::Tokenizer::ParseResult;

namespace
{

struct ReadToken
{
    std::string name;
    std::vector<Range> indexInfos;
    friend bool operator==(const ReadToken&, const ReadToken&) = default;
};

// Every token the tokenizer yields, and how the walk ended.
std::pair<std::vector<ReadToken>, ParseResult> Walk(const char* localName)
{
    VariableName::Tokenizer tokenizer(localName);
    std::vector<ReadToken> tokens;
    ParseResult result = ParseResult::None;
    while (tokenizer.MoveNext(result))
    {
        tokens.push_back({tokenizer.GetCurrent().GetName().c_str(), tokenizer.GetCurrent().GetIndexInfos()});
    }
    return {tokens, result};
}
} // namespace

TEST(VariableNameTest, Splitting)
{
    struct Case
    {
        const char* text;
        const char* component;
        const char* local;
    };
    for (const Case& c : {Case{"Comp/a.b[2]", "Comp", "a.b[2]"}, Case{"Comp", "Comp", ""},
             Case{"Comp/x/y", "Comp", "x/y"}, Case{"/a", "", "a"}})
    {
        const VariableName name = VariableName::Parse(c.text);
        EXPECT_EQ(c.component, name.GetComponentName()) << c.text;
        EXPECT_EQ(c.local, name.GetLocalName()) << c.text;
    }
    VariableName untouched("keep", "me");
    EXPECT_FALSE(VariableName::TryParse("", untouched));
    EXPECT_EQ("keep", untouched.GetComponentName());
    EXPECT_EQ("Invalid variable name: ", MessageOf([] { VariableName::Parse(""); }));
}

TEST(VariableNameTest, Tokenizer)
{
    struct Case
    {
        const char* localName;
        std::vector<ReadToken> tokens;
        ParseResult result;
    };
    const Case cases[] = {
        {"a.b[2].c[1][3:4]", {{"a", {}}, {"b", {{2, 2}}}, {"c", {{1, 1}, {3, 4}}}}, ParseResult::Success},
        {"a[1:2][3]", {}, ParseResult::Error},
        {"a[1]x", {}, ParseResult::Error},
        {"a[]", {}, ParseResult::Error},
        {"a[:2]", {}, ParseResult::Error},
        {"a[2:]", {}, ParseResult::Error},
        {"a[-1]", {{"a", {{-1, -1}}}}, ParseResult::Success},
        {"a[ 7]", {{"a", {{7, 7}}}}, ParseResult::Success},
        {"a[1]x[2]", {{"a", {{1, 1}, {2, 2}}}}, ParseResult::Success},
        {"a..b", {{"a", {}}}, ParseResult::Error},
        {"a.", {{"a", {}}}, ParseResult::Error},
        {"", {}, ParseResult::Error},
        {"[5]", {{"", {{5, 5}}}}, ParseResult::Success},
        {"a[+3]", {{"a", {{3, 3}}}}, ParseResult::Success},
        {"a[-2147483648:2147483647]", {{"a", {{-2147483648, 2147483647}}}}, ParseResult::Success},
        // Numbers that the standard conversion refuses with an exception: the token fails.
        {"a[99999999999]", {}, ParseResult::Error},
        {"a[2147483648]", {}, ParseResult::Error},
        {"a[x]", {}, ParseResult::Error},
        {"a[1:x]", {}, ParseResult::Error},
        {"b.a[-]", {{"b", {}}}, ParseResult::Error},
        {"a[", {}, ParseResult::Error},
    };
    for (const Case& c : cases)
    {
        const auto [tokens, result] = Walk(c.localName);
        EXPECT_EQ(c.tokens, tokens) << c.localName;
        EXPECT_EQ(c.result, result) << c.localName;
    }
}

TEST(VariableNameTest, TokenParseOfNullAndDimensions)
{
    VariableName::Token token;
    EXPECT_FALSE(token.Parse(static_cast<const char*>(nullptr)));
    ASSERT_TRUE(token.Parse("t[4][1:3]"));
    EXPECT_TRUE(token.IsArrayRange());
    EXPECT_EQ(4, token.GetArrayIndex(0));
    EXPECT_EQ("The specified dimension contains an array range but not a single array element.",
        MessageOf([&] { (void)token.GetArrayIndex(1); }));
    EXPECT_EQ("Parameter is out of range: 'dimension' = '2'", MessageOf([&] { (void)token.GetArrayIndex(2); }));
    EXPECT_EQ((Range{1, 3}), token.GetArrayRange(1));
    VariableName::Token plain;
    ASSERT_TRUE(plain.Parse("t"));
    EXPECT_FALSE(plain.IsArrayRange());
}

TEST(VariableNameTest, CombineAppendAndParents)
{
    EXPECT_EQ("Comp/a.b", VariableName::Combine("Comp", {"a", "b"}));
    EXPECT_EQ("Comp/", VariableName::Combine("Comp", {}));
    EXPECT_EQ("Comp/x", VariableName::Append("Comp", "x"));
    EXPECT_EQ("Comp/a.x", VariableName::Append("Comp/a", "x"));
    EXPECT_EQ("Comp", VariableName::Append("Comp", ""));
    EXPECT_EQ("Invalid variable name: ", MessageOf([] { VariableName::Append("", "x"); }));

    VariableName empty("C", "");
    EXPECT_EQ("x", empty.AppendToken("x").GetLocalName());
    VariableName ab("C", "a.b");
    EXPECT_EQ("a.b.x", ab.AppendToken("x").GetLocalName());

    const VariableName abc = VariableName::Parse("Comp/a.b.c");
    EXPECT_EQ("a.b", abc.GetParent().GetLocalName());
    EXPECT_EQ("Comp", abc.GetParent().GetComponentName());
    EXPECT_EQ("", VariableName::Parse("Comp/a").GetParent().GetLocalName());
    EXPECT_EQ("Comp", VariableName::Parse("Comp/a").GetParent().GetComponentName());
    EXPECT_EQ("", VariableName::Parse("Comp").GetParent().GetComponentName());
    EXPECT_EQ("b[1]", VariableName("C", "a.b[1]").GetLastVariableToken());
}

TEST(VariableNameTest, PartialLocalName)
{
    const VariableName name("C", "a[1].b[2].c");
    EXPECT_EQ("a.b", name.GetPartialLocalName(2));
    EXPECT_EQ("a", name.GetPartialLocalName(0));
    EXPECT_EQ("a", name.GetPartialLocalName(1));
    EXPECT_EQ("", name.GetPartialLocalName(4));
    EXPECT_EQ("", VariableName("C", "").GetPartialLocalName(3));
    // A first token with a number out of range is the parser's failure, not the standard library's.
    EXPECT_EQ("Tokenizer must not be empty, if this variable name has a local name.",
        MessageOf([] { (void)VariableName("C", "a[99999999999].b").GetPartialLocalName(2); }));
    EXPECT_EQ("Tokenizer must not be empty, if this variable name has a local name.",
        MessageOf([] { (void)VariableName("C", "a[x]").GetPartialLocalName(1); }));
}

TEST(VariableNameTest, TrailingIndexInfos)
{
    struct Case
    {
        const char* localName;
        bool has;
        const char* withoutIndex;
    };
    const Case cases[] = {
        {"x[1]", true, "x"},
        {"a.b[1:2]", true, "a.b"},
        {"x[1][2]", true, "x"},
        {"x[1].y", false, "x[1].y"},
        {"x", false, "x"},
        {"a[1].b[2][3]", true, "a[1].b"},
        {"x[]", false, "x[]"},
        {"x[]]", true, "x"},
        {"x[?]", true, "x"},
        {"[[1]", true, ""},
        {"a[-1]", true, "a"},
    };
    for (const Case& c : cases)
    {
        const VariableName name("Comp", c.localName);
        EXPECT_EQ(c.has, name.HasArrayIndexInfos()) << c.localName;
        EXPECT_EQ(c.withoutIndex, name.GetVariableNameWithoutIndex()) << c.localName;
        // The published pattern agrees.
        EXPECT_EQ(c.has, std::regex_search(c.localName, VariableName::lastIndexExpr)) << c.localName;
    }
    EXPECT_EQ("Comp/x", VariableName::Parse("Comp/x[5]").GetFullVariableNameWithoutIndex());
    EXPECT_FALSE(VariableName::IsValidNameTokenCharacter('.'));
    EXPECT_FALSE(VariableName::IsValidNameTokenCharacter('['));
    EXPECT_FALSE(VariableName::IsValidNameTokenCharacter(']'));
    EXPECT_TRUE(VariableName::IsValidNameTokenCharacter('/'));
    EXPECT_TRUE(VariableName::IsValidNameTokenCharacter(':'));
}

} // namespace Kiv::Plc::Commons::Tests
