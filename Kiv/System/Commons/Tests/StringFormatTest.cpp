// String: the wrapper's operations, Format over {fmt}, and the one way a format
// error ends (the handler's Kiv::Exception).
#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/TypeName.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <unordered_map>

using Kiv::String;

namespace
{

// What the formatter itself says about a bad format, so the test pins the
// handler's composition, not {fmt}'s wording.
template <class... Args>
std::string FormatterError(const char* format, const Args&... args)
{
    try
    {
        (void)fmt::vformat(format, fmt::make_format_args(args...));
    }
    catch (const fmt::format_error& e)
    {
        return e.what();
    }
    ADD_FAILURE() << "the formatter accepted '" << format << "'";
    return {};
}

template <class... Args>
std::string FormatFailure(const char* format, const Args&... args)
{
    try
    {
        (void)String::Format(format, args...);
    }
    catch (const Kiv::Exception& e)
    {
        EXPECT_EQ(e.GetInnerException(), nullptr);
        EXPECT_EQ(e.GetTypeCodeInternal(), 0);
        return e.GetMessage().GetStdString();
    }
    ADD_FAILURE() << "String::Format accepted '" << format << "'";
    return {};
}

std::string HandlerMessage(const std::string& format, const std::string& error)
{
    return "Invalid String::Format(..) operation occurs with format string '" + format + "': " + error;
}

} // namespace

TEST(StringFormatTest, FillsPlaceholders)
{
    const struct
    {
        String actual;
        const char* expected;
    } cases[] = {
        {String::Format("{0} and {1}, again {0}", "a", 2), "a and 2, again a"},
        {String::Format("{} {}", 1.5, 'x'), "1.5 x"},
        {String::Format("{0:d}.{1:d}.{2:d}", std::uint8_t{24}, std::uint8_t{0}, std::uint16_t{8}), "24.0.8"},
        {String::Format("{:04}|{:02}", 7, 3), "0007|03"},
        {String::Format("no placeholders, {{braces}}"), "no placeholders, {braces}"},
        {String::Format("[{0}]", String("kiv")), "[kiv]"},
        {String::Format("[{0:>5}]", String("ab")), "[   ab]"},
        {String::Format("[{}]", std::string("std")), "[std]"},
        {String::Format("[{}]", Kiv::TypeName<Kiv::Exception>()), "[Kiv::Exception]"},
        {String::Format("[{:<16}]", Kiv::TypeName<Kiv::Exception>()), "[Kiv::Exception  ]"},
        {String::Format(String("{0}-{0}"), 5), "5-5"},
        {String::Format(std::string("{0}+{0}"), 6), "6+6"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST(StringFormatTest, ExceptionArgumentPrintsItsTextForm)
{
    const Kiv::Exception inner(String("inner"));
    const Kiv::Exception outer(String("outer"), inner);
    EXPECT_EQ(String::Format("{}", outer), outer.ToString());
    std::ostringstream os;
    os << outer;
    EXPECT_EQ(os.str(), outer.ToString().GetStdString());
}

TEST(StringFormatTest, FormatErrorsEndInTheHandlersException)
{
    EXPECT_EQ(FormatFailure("{1}", 1), HandlerMessage("{1}", FormatterError("{1}", 1)));
    EXPECT_EQ(FormatFailure("{} {}", 1), HandlerMessage("{} {}", FormatterError("{} {}", 1)));
    EXPECT_EQ(FormatFailure("unbalanced {", 1), HandlerMessage("unbalanced {", FormatterError("unbalanced {", 1)));
    EXPECT_EQ(FormatFailure("close }", 1), HandlerMessage("close }", FormatterError("close }", 1)));
    EXPECT_EQ(FormatFailure("{0:d}", "text"), HandlerMessage("{0:d}", FormatterError("{0:d}", "text")));
    EXPECT_EQ(FormatFailure("{0:d}", String("text")), HandlerMessage("{0:d}", FormatterError("{0:d}", "text")));
}

TEST(StringFormatTest, NullTextsAreFormatErrorsNotCrashes)
{
    const char* nothing = nullptr;
    EXPECT_EQ(FormatFailure("{}", nothing), HandlerMessage("{}", FormatterError("{}", nothing)));
    EXPECT_EQ(FormatFailure(nothing), HandlerMessage("", "format string is null"));
}

TEST(StringFormatTest, HandlerKeepsBracesOfTheFormatInItsMessage)
{
    EXPECT_THROW(Kiv::System::Core::Impl::BasicStringFormatExceptionHandler::Invoke("{0} {{", "boom"), Kiv::Exception);
    try
    {
        Kiv::System::Core::Impl::BasicStringFormatExceptionHandler::Invoke("{0} {{", "boom");
    }
    catch (const Kiv::Exception& e)
    {
        EXPECT_EQ(e.GetMessage(), HandlerMessage("{0} {{", "boom"));
    }
}

TEST(StringFormatTest, EmptyIsOneSharedEmptyString)
{
    EXPECT_TRUE(String::Empty.IsEmpty());
    EXPECT_EQ(&String::Empty, &Kiv::BasicString<char>::Empty);
}

TEST(StringFormatTest, ReplaceScansFromTheLeftAndNeverRescansInsertedText)
{
    const struct
    {
        const char* text;
        const char* oldText;
        const char* newText;
        const char* expected;
    } cases[] = {
        {"class A, class B", "class ", "", "A, B"},
        {"aaa", "a", "aa", "aaaaaa"},
        {"abab", "ab", "", ""},
        {"nothing here", "x", "y", "nothing here"},
        {"keep", "", "z", "keep"},
        {"", "a", "b", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(String(c.text).Replace(c.oldText, c.newText), c.expected) << c.text;
    }
}

TEST(StringFormatTest, BehavesLikeTheStandardString)
{
    String text("Kiv");
    text.append("::").append(String("System"));
    text += '.';
    text += String("Ve");
    EXPECT_EQ(text, "Kiv::System.Ve");
    EXPECT_EQ(text.find("System"), 5u);
    EXPECT_EQ(text.find(String("Ve")), 12u);
    EXPECT_EQ(text.substr(0, 3), String("Kiv"));
    EXPECT_TRUE(text.StartsWith("Kiv::"));
    EXPECT_TRUE(text.EndsWith(".Ve"));
    EXPECT_TRUE(text.Contains("System"));
    EXPECT_EQ(text.Length(), text.GetStdString().size());

    const std::string standard = text;
    EXPECT_EQ(standard, "Kiv::System.Ve");
    EXPECT_EQ(text, standard);
    EXPECT_EQ(String("a") + "b" + String("c") + 'd', "abcd");
    EXPECT_LT(String("a"), String("b"));
    EXPECT_LT(String("a"), "b");

    std::unordered_map<String, int> byName{{String("one"), 1}};
    EXPECT_EQ(byName.at(String("one")), 1);

    std::istringstream in("  word rest");
    String word;
    in >> word;
    EXPECT_EQ(word, "word");
}
