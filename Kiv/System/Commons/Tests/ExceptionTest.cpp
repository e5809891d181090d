// The root exception: text form with its chain of inner exceptions, cloning and
// the formatting constructors.
#include "Kiv/Exception.hpp"

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <string>
#include <type_traits>

using Kiv::Exception;
using Kiv::String;

namespace KivExceptionTest
{

class DerivedException : public Exception
{
public:
    template <class... Args>
    explicit DerivedException(const char* format, const Args&... args) : Exception(format, args...)
    {
    }
    std::shared_ptr<Exception> Clone() const override { return std::make_shared<DerivedException>(*this); }
    std::int32_t GetTypeCodeInternal() const override { return 42; }
};

} // namespace KivExceptionTest

static_assert(!std::is_base_of_v<std::exception, Exception>, "a handler for standard exceptions must not catch it");

TEST(ExceptionTest, TextFormIndentsEachInnerLevel)
{
    const Exception third(String("third"));
    const Exception second(String("second"), third);
    const Exception first(String("first"), second);

    EXPECT_EQ(third.ToString(), "third (Kiv::Exception)");
    EXPECT_EQ(second.ToString(), "second (Kiv::Exception)\nInnerException:\n   third (Kiv::Exception)");
    EXPECT_EQ(first.ToString(), "first (Kiv::Exception)\n"
                                "InnerException:\n"
                                "   second (Kiv::Exception)\n"
                                "---InnerException:\n"
                                "      third (Kiv::Exception)");

    const struct
    {
        std::int32_t indent;
        bool includeInner;
        const char* expected;
    } cases[] = {
        {2, false, "      first (Kiv::Exception)"},
        {0, false, "first (Kiv::Exception)"},
        {1, true, "   first (Kiv::Exception)\n"
                  "---InnerException:\n"
                  "      second (Kiv::Exception)\n"
                  "------InnerException:\n"
                  "         third (Kiv::Exception)"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(first.Format(c.indent, c.includeInner), c.expected) << c.indent;
    }
}

// A negative indent level asked for a string of almost 2^64 blanks; it now
// prints as level 0.
TEST(ExceptionTest, NegativeIndentLevelPrintsWithoutIndent)
{
    const Exception exception(String("message"));
    EXPECT_EQ(exception.Format(-1, true), "message (Kiv::Exception)");
}

TEST(ExceptionTest, TextFormNamesTheMostDerivedClass)
{
    const KivExceptionTest::DerivedException derived("value {0}", 7);
    EXPECT_EQ(derived.GetMessage(), "value 7");
    EXPECT_EQ(derived.ToString(), "value 7 (KivExceptionTest::DerivedException)");
    EXPECT_EQ(Exception(String("m"), derived).ToString(),
        "m (Kiv::Exception)\nInnerException:\n   value 7 (KivExceptionTest::DerivedException)");
}

TEST(ExceptionTest, RootTypeCodeIsZero)
{
    EXPECT_EQ(Exception(String("m")).GetTypeCodeInternal(), 0);
}

TEST(ExceptionTest, CloneSharesTheInnerException)
{
    const KivExceptionTest::DerivedException inner("inner");
    const Exception outer(String("outer"), inner);
    // The stored inner exception is a clone of the given one, of its class.
    ASSERT_NE(outer.GetInnerException(), nullptr);
    EXPECT_NE(outer.GetInnerException().get(), static_cast<const Exception*>(&inner));
    EXPECT_EQ(outer.GetInnerException()->GetTypeCodeInternal(), 42);

    const std::shared_ptr<Exception> clone = outer.Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone.get(), &outer);
    EXPECT_EQ(clone->GetMessage(), "outer");
    EXPECT_EQ(clone->GetInnerException().get(), outer.GetInnerException().get());
    EXPECT_EQ(clone->ToString(), outer.ToString());

    const Exception copy(outer);
    EXPECT_EQ(copy.GetInnerException().get(), outer.GetInnerException().get());
}

TEST(ExceptionTest, BadFormatInADerivedConstructorRaisesTheRoot)
{
    try
    {
        throw KivExceptionTest::DerivedException("{0} ({1})", 1);
    }
    catch (const KivExceptionTest::DerivedException&)
    {
        FAIL() << "the named class must not be raised";
    }
    catch (const Exception& e)
    {
        EXPECT_EQ(e.GetTypeCodeInternal(), 0);
        EXPECT_TRUE(e.GetMessage().StartsWith(
            "Invalid String::Format(..) operation occurs with format string '{0} ({1})': "));
    }
}

TEST(ExceptionTest, ConstructorsTakeMessagesAsTheyAre)
{
    const struct
    {
        Exception exception;
        const char* expected;
    } cases[] = {
        {Exception(String("{not a format}")), "{not a format}"},
        {Exception(std::string("std {0}")), "std {0}"},
        {Exception("formatted {0} {{x}}", 1), "formatted 1 {x}"},
        {Exception("no arguments {{}}"), "no arguments {}"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.exception.GetMessage(), c.expected);
        EXPECT_EQ(c.exception.GetInnerException(), nullptr);
    }
}

// A text and a single exception argument make an inner exception, not a format
// argument that the text never uses.
TEST(ExceptionTest, TextAndExceptionMakeAnInnerException)
{
    const KivExceptionTest::DerivedException inner("inner");
    const Exception outer("outer", inner);
    EXPECT_EQ(outer.GetMessage(), "outer");
    ASSERT_NE(outer.GetInnerException(), nullptr);
    EXPECT_EQ(outer.GetInnerException()->GetMessage(), "inner");
}
