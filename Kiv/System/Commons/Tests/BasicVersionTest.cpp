#include "Kiv/BasicVersion.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/KivVersion.hpp"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace
{

using Kiv::BasicVersion;
using Kiv::String;

struct Fields
{
    std::string name;
    std::array<std::uint64_t, 4> numbers;
    std::string suffix;
};

Fields FieldsOf(const BasicVersion& v)
{
    return {v.GetName().GetStdString(), {v.GetMajor(), v.GetMinor(), v.GetPatch(), v.GetBuild()},
            v.GetSuffix().GetStdString()};
}

void ExpectFields(const Fields& expected, const BasicVersion& actual, const std::string& text)
{
    const Fields got = FieldsOf(actual);
    EXPECT_EQ(expected.name, got.name) << "text: '" << text << "'";
    EXPECT_EQ(expected.numbers, got.numbers) << "text: '" << text << "'";
    EXPECT_EQ(expected.suffix, got.suffix) << "text: '" << text << "'";
}

const BasicVersion Prior(String("prior"), 9, 9, 9, 9, String("old"));

TEST(BasicVersionTest, ToStringForms)
{
    struct Case
    {
        BasicVersion version;
        const char* text;
    };
    const Case cases[] = {
        {BasicVersion(), "0.0.0.0"},
        {BasicVersion(1, 2, 3, 4, String("beta")), "1.2.3.4 beta"},
        {BasicVersion(String("A"), 1, 2, 3, 4, String()), "A (1.2.3.4)"},
        {BasicVersion(String("A"), 1, 2, 3, 4, String("rc 1")), "A (1.2.3.4 rc 1)"},
        // The 8-bit fields print as numbers, never as characters.
        {BasicVersion(65, 10, 255, 4294967295u), "65.10.255.4294967295"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.text, c.version.ToString().GetStdString());
    }
}

TEST(BasicVersionTest, FrameworkVersionPrintsAndParsesBack)
{
    const BasicVersion& current = Kiv::KivVersion::GetCurrent();
    EXPECT_EQ("2024.0.8 LTS (24.0.8.183)", current.ToString().GetStdString());
    EXPECT_EQ(&current, &Kiv::KivVersion::GetCurrent());
    EXPECT_EQ(&current, &current.GetBuildVersion());

    BasicVersion parsed;
    ASSERT_TRUE(BasicVersion::TryParse(current.ToString(), parsed));
    ExpectFields({"2024.0.8 LTS", {24, 0, 8, 183}, ""}, parsed, "framework");
    EXPECT_TRUE(parsed == current);
}

TEST(BasicVersionTest, TryParseTable)
{
    struct Case
    {
        std::string text;
        std::optional<Fields> expected; // empty: rejected, version unchanged
    };
    const std::vector<Case> cases = {
        // Bare numbers keep the name the version had.
        {"1", Fields{"prior", {1, 0, 0, 0}, ""}},
        {"1.2", Fields{"prior", {1, 2, 0, 0}, ""}},
        {"1.2.3.4", Fields{"prior", {1, 2, 3, 4}, ""}},
        {"1.2.3.4 beta", Fields{"prior", {1, 2, 3, 4}, "beta"}},
        {"1.2.3.4  beta", Fields{"prior", {1, 2, 3, 4}, " beta"}},
        {"1.2\tbeta", Fields{"prior", {1, 2, 0, 0}, "beta"}},
        {"1..3", Fields{"prior", {1, 0, 3, 0}, ""}},
        {"1...", Fields{"prior", {1, 0, 0, 0}, ""}},
        {"007.0.0.0", Fields{"prior", {7, 0, 0, 0}, ""}},
        {"00000000000000000000000000001.2", Fields{"prior", {1, 2, 0, 0}, ""}},
        {"0.0.0.4294967295", Fields{"prior", {0, 0, 0, 4294967295u}, ""}},
        {"255.255.255.0", Fields{"prior", {255, 255, 255, 0}, ""}},
        // The full form replaces the name.
        {"Name (1.2.3.4)", Fields{"Name", {1, 2, 3, 4}, ""}},
        {"My App (1.2)", Fields{"My App", {1, 2, 0, 0}, ""}},
        {"Name (1.2.3.4 rc (1))", Fields{"Name", {1, 2, 3, 4}, "rc (1)"}},
        {"a (1) (2)", Fields{"a (1)", {2, 0, 0, 0}, ""}},
        {"a\n(1)", Fields{"a", {1, 0, 0, 0}, ""}},
        // A name that is itself a number falls back to the bare form when the full one fails.
        {"1 (1234)", Fields{"prior", {1, 0, 0, 0}, "(1234)"}},
        // Rejected.
        {"", std::nullopt},
        {"abc", std::nullopt},
        {".1", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"1.2.3.4 ", std::nullopt},
        {"1.2.3.4 a\nb", std::nullopt},
        {"1.2.3.4 a\r", std::nullopt},
        {"1.2-3", std::nullopt},
        {"256.0.0.0", std::nullopt},
        {"0.256.0.0", std::nullopt},
        {"0.0.256.0", std::nullopt},
        {"0.0.0.4294967296", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"a (1234)", std::nullopt},
        {"a (1.2.3.4.5)", std::nullopt},
        {"a (1.2) y)", std::nullopt},
        {"a (1.2 )", std::nullopt},
        {"a(1.2)", std::nullopt},
        {" (1.2)", std::nullopt},
        {"(1.2)", std::nullopt},
        {"a\nb (1)", std::nullopt},
        {"a (1.2 x\ny)", std::nullopt},
        // Only the match with the longest name is range-checked: 300 fails even though
        // a shorter name would have given a valid version.
        {"x (1 (300)", std::nullopt},
    };
    for (const auto& c : cases)
    {
        BasicVersion version = Prior;
        const bool parsed = BasicVersion::TryParse(String(c.text), version);
        EXPECT_EQ(c.expected.has_value(), parsed) << "text: '" << c.text << "'";
        ExpectFields(c.expected.value_or(FieldsOf(Prior)), version, c.text);
    }
}

TEST(BasicVersionTest, FullAndInternalFormsAreSeparate)
{
    BasicVersion version = Prior;
    EXPECT_FALSE(BasicVersion::TryParseFullVersion(String("1.2.3.4"), version));
    EXPECT_FALSE(BasicVersion::TryParseInternalVersion(String("A (1.2.3.4)"), version));
    // Read as bare numbers, the framework version's text starts with 2024, beyond 8 bits.
    EXPECT_FALSE(BasicVersion::TryParseInternalVersion(String("2024.0.8 LTS (24.0.8.183)"), version));
    ExpectFields(FieldsOf(Prior), version, "separate forms");
}

TEST(BasicVersionTest, ParseThrowsWithTheText)
{
    EXPECT_EQ("1.2.0.0", BasicVersion::Parse(String("1.2")).ToString().GetStdString());
    try
    {
        (void)BasicVersion::Parse(String("abc"));
        FAIL() << "no exception";
    }
    catch (const Kiv::Exception& e)
    {
        EXPECT_EQ("Invalid format of version string: abc", e.GetMessage().GetStdString());
        EXPECT_EQ(0, e.GetTypeCodeInternal());
    }
}

// The pattern-based parse backtracked polynomially and recursed once per character; a long
// text from a configuration file must be answered at once and without exhausting the stack.
TEST(BasicVersionTest, LongTextsAreRejectedWithoutBacktracking)
{
    const std::string digits(10000, '7');
    BasicVersion version = Prior;
    EXPECT_FALSE(BasicVersion::TryParse(String(digits), version));
    EXPECT_FALSE(BasicVersion::TryParse(String("n (" + digits + ")"), version));
    EXPECT_FALSE(BasicVersion::TryParse(String(digits + "." + digits + " " + digits), version));
    EXPECT_THROW((void)BasicVersion::Parse(String(digits)), Kiv::Exception);

    std::string nested = "n";
    for (int i = 0; i < 5000; ++i)
    {
        nested += " (1.1.1.1";
    }
    nested += std::string(1, '\n') + ")";
    EXPECT_FALSE(BasicVersion::TryParse(String(nested), version));
    ExpectFields(FieldsOf(Prior), version, "long texts");

    // Leading zeros do not overflow: a long number may still be small.
    EXPECT_TRUE(BasicVersion::TryParse(String(std::string(10000, '0') + "3.1 x"), version));
    ExpectFields({"prior", {3, 1, 0, 0}, "x"}, version, "leading zeros");
}

// Reference: the version grammar as ECMAScript patterns, evaluated by std::regex on short texts.
class PatternReference
{
public:
    bool TryParse(const std::string& text, Fields& fields) const
    {
        // A full text whose numbers are out of range may still pass as bare numbers.
        std::smatch m;
        if (std::regex_match(text, m, full) && Convert(m, 2, 6, fields))
        {
            fields.name = m[1].str();
            return true;
        }
        return std::regex_match(text, m, internal) && Convert(m, 1, 5, fields);
    }

private:
    static bool Convert(const std::smatch& m, int first, int suffixGroup, Fields& fields)
    {
        Fields result = fields;
        for (int i = 0; i < 4; ++i)
        {
            const auto& g = m[first + i];
            result.numbers[i] = 0;
            if (g.matched && g.length() > 0)
            {
                const std::string digits = g.str();
                const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), result.numbers[i]);
                if (ec != std::errc() || end != digits.data() + digits.size())
                {
                    return false;
                }
            }
        }
        if (result.numbers[0] > 255 || result.numbers[1] > 255 || result.numbers[2] > 255 ||
            result.numbers[3] > 4294967295u)
        {
            return false;
        }
        result.suffix = m[suffixGroup].matched ? m[suffixGroup].str() : "";
        fields = result;
        return true;
    }

    const std::regex full{R"((.+)(?:\s\()(?:(\d+)(?:\.)?(\d*)(?:\.)?(\d*)(?:\.)?(\d*)(?:\s(.+))?)(?:\)))",
                          std::regex::ECMAScript};
    const std::regex internal{R"((\d+)(?:\.)?(\d*)(?:\.)?(\d*)(?:\.)?(\d*)(?:\s(.+))?)", std::regex::ECMAScript};
};

void ExpectSameAsReference(const PatternReference& reference, const std::string& text)
{
    Fields expected = FieldsOf(Prior);
    const bool expectedOk = reference.TryParse(text, expected);
    BasicVersion version = Prior;
    const bool ok = BasicVersion::TryParse(String(text), version);
    ASSERT_EQ(expectedOk, ok) << "text: '" << text << "'";
    const Fields got = FieldsOf(version);
    ASSERT_TRUE(expected.name == got.name && expected.numbers == got.numbers && expected.suffix == got.suffix)
        << "text: '" << text << "' name '" << got.name << "' suffix '" << got.suffix << "'";
}

// The scanner accepts exactly the texts the grammar's patterns accept and captures the same
// groups: every text up to four characters over the characters that matter, plus random
// concatenations of meaningful pieces.
TEST(BasicVersionTest, ScannerAgreesWithThePatterns)
{
    const PatternReference reference;
    const std::string alphabet = "1.( )a\n9";
    std::vector<std::string> level = {""};
    for (int length = 0; length <= 4; ++length)
    {
        std::vector<std::string> next;
        for (const auto& text : level)
        {
            ExpectSameAsReference(reference, text);
            if (HasFatalFailure())
            {
                return;
            }
            for (const char c : alphabet)
            {
                next.push_back(text + c);
            }
        }
        level = std::move(next);
    }

    const std::vector<std::string> pieces = {"1", "25", "255", "256", "4294967295", "4294967296",
                                             "99999999999999999999", "0", ".", ".", " (", ")", " ",
                                             "\t", "\n", "\r", "(", "a", "rc", "x y"};
    std::mt19937 random(20240808);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> count(1, 6);
    for (int i = 0; i < 1000; ++i)
    {
        std::string text;
        for (int n = count(random); n > 0; --n)
        {
            text += pieces[pick(random)];
        }
        ExpectSameAsReference(reference, text);
        if (HasFatalFailure())
        {
            return;
        }
    }
}

TEST(BasicVersionTest, Comparisons)
{
    struct Case
    {
        BasicVersion a;
        BasicVersion b;
        bool eq, lt, gt, le, ge;
    };
    const Case cases[] = {
        // Equal numbers, different names: unordered and unequal.
        {BasicVersion(String("A"), 1, 2, 3, 4, String()), BasicVersion(String("B"), 1, 2, 3, 4, String()), false,
         false, false, false, false},
        // The suffix takes no part.
        {BasicVersion(1, 2, 3, 4, String("alpha")), BasicVersion(1, 2, 3, 4, String("beta")), true, false, false,
         true, true},
        // Order by major, minor, patch, build; the name takes no part.
        {BasicVersion(String("A"), 1, 255, 255, 4294967295u, String()), BasicVersion(String("B"), 2, 0, 0, 0, String()),
         false, true, false, true, false},
        {BasicVersion(1, 2, 4, 0), BasicVersion(1, 2, 3, 9), false, false, true, false, true},
        {BasicVersion(1, 2, 3, 4294967295u), BasicVersion(1, 2, 3, 1), false, false, true, false, true},
        {BasicVersion(0, 1, 0, 0), BasicVersion(0, 0, 200, 0), false, false, true, false, true},
    };
    for (const auto& c : cases)
    {
        const std::string label = c.a.ToString().GetStdString() + " vs " + c.b.ToString().GetStdString();
        EXPECT_EQ(c.eq, c.a == c.b) << label;
        EXPECT_EQ(!c.eq, c.a != c.b) << label;
        EXPECT_EQ(c.lt, c.a < c.b) << label;
        EXPECT_EQ(c.gt, c.a > c.b) << label;
        EXPECT_EQ(c.le, c.a <= c.b) << label;
        EXPECT_EQ(c.ge, c.a >= c.b) << label;
        EXPECT_EQ(c.gt, c.b < c.a) << label;
    }
}

} // namespace
