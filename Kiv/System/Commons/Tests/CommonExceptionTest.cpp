// The common exception base: its text layout, cloning, the captured stack trace,
// and the names of the exception type ids.
#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/CommonException.hpp"
#include "Kiv/System/Commons/ExceptionTypeId.hpp"
#include "Kiv/System/Commons/JsonException.hpp"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

using Kiv::String;
using Kiv::System::Commons::ArgumentNullException;
using Kiv::System::Commons::CommonException;
using Kiv::System::Commons::ExceptionTypeId;
using Kiv::System::Commons::JsonException;

namespace CommonExceptionFixtures
{

// A class of another library that derives without a type id or Clone of its own.
class PluginException : public CommonException
{
public:
    PluginException(String message, std::int32_t framesToSkip)
        : CommonException(ExceptionTypeId::Common, std::move(message), framesToSkip)
    {
    }
};

[[gnu::noipa]] CommonException Raise(std::int32_t framesToSkip)
{
    return CommonException(ExceptionTypeId::Common, String("raised"), framesToSkip);
}

[[gnu::noipa]] CommonException RaiseWithInner(std::int32_t framesToSkip)
{
    return CommonException(ExceptionTypeId::Common, String("raised"), Kiv::Exception(String("inner")), framesToSkip);
}

} // namespace CommonExceptionFixtures

namespace
{

std::string Expected(const std::string& className, const std::string& message, const CommonException& e)
{
    std::string text = "Exception of type '" + className + "' was thrown\n" + message;
    for (const String& frame : e.GetStackTrace().GetFrames())
    {
        text += "\n    at " + frame.GetStdString();
    }
    return text;
}

} // namespace

TEST(CommonExceptionTest, TextLayoutIsTheSameForEveryIndentAndFlag)
{
    const ArgumentNullException e("line one\nline two {0}", 2);
    ASSERT_GE(e.GetStackTrace().GetFrames().size(), 2U);
    const std::string expected =
        Expected("Kiv::System::Commons::ArgumentNullException", "line one\nline two 2", e);
    for (std::int32_t indent : {0, 1, 7, -3})
    {
        EXPECT_EQ(e.Format(indent, true), expected) << indent;
        EXPECT_EQ(e.Format(indent, false), expected) << indent;
    }
    EXPECT_EQ(e.ToString(), expected);
    std::ostringstream stream;
    stream << e;
    EXPECT_EQ(stream.str(), expected);
}

TEST(CommonExceptionTest, EmptyStackTracePrintsHeadAndMessageOnly)
{
    const CommonExceptionFixtures::PluginException e(String("message"), 64);
    EXPECT_TRUE(e.GetStackTrace().IsEmpty());
    EXPECT_EQ(e.ToString(), "Exception of type 'CommonExceptionFixtures::PluginException' was thrown\nmessage");
}

TEST(CommonExceptionTest, InnerExceptionIsAppendedCompleteOnlyWhenAsked)
{
    const Kiv::Exception innermost(String("innermost"));
    const Kiv::Exception middle(String("middle"), innermost);
    const CommonException e(ExceptionTypeId::Common, String("outer"), middle, 0);

    const std::string withoutInner = Expected("Kiv::System::Commons::CommonException", "outer", e);
    EXPECT_EQ(e.Format(0, false), withoutInner);
    EXPECT_EQ(e.Format(5, false), withoutInner);
    EXPECT_EQ(e.ToString(), withoutInner + "\n---\nInner exception: " + middle.ToString().GetStdString());
    EXPECT_EQ(e.Format(3, true), e.ToString());
    // The inner text keeps its own chain whatever the flag.
    EXPECT_TRUE(e.ToString().Contains("innermost (Kiv::Exception)"));
}

TEST(CommonExceptionTest, InnerExceptionIsACloneOfTheMostDerivedClass)
{
    const JsonException json("broken at {0}", 3);
    const Kiv::Exception& asRoot = json;
    const CommonException e(ExceptionTypeId::Common, String("outer"), asRoot, 0);

    ASSERT_NE(e.GetInnerException(), nullptr);
    EXPECT_NE(e.GetInnerException().get(), &json);
    EXPECT_EQ(typeid(*e.GetInnerException()), typeid(JsonException));
    EXPECT_EQ(e.GetInnerException()->ToString(), json.ToString());
    EXPECT_EQ(e.GetInnerException()->GetTypeCodeInternal(), 4121);
}

TEST(CommonExceptionTest, CloneOfAClassWithoutItsOwnCloneIsARootException)
{
    const Kiv::Exception inner(String("inner"));
    const CommonException plain(ExceptionTypeId::Common, String("plain"), inner, 0);
    const CommonExceptionFixtures::PluginException plugin(String("plugin"), 0);
    EXPECT_EQ(plain.GetTypeCodeInternal(), 4096);
    EXPECT_EQ(plugin.GetTypeCodeInternal(), 4096);

    const auto plainClone = plain.Clone();
    EXPECT_EQ(typeid(*plainClone), typeid(Kiv::Exception));
    EXPECT_EQ(plainClone->GetTypeCodeInternal(), 0);
    EXPECT_EQ(plainClone->ToString(), "plain (Kiv::Exception)\nInnerException:\n   inner (Kiv::Exception)");
    EXPECT_EQ(plainClone->GetInnerException(), plain.GetInnerException()) << "the inner exception is shared";

    const auto pluginClone = plugin.Clone();
    EXPECT_EQ(typeid(*pluginClone), typeid(Kiv::Exception));
    EXPECT_EQ(pluginClone->ToString(), "plugin (Kiv::Exception)");
}

TEST(CommonExceptionTest, CopyKeepsTypeIdAndStackTrace)
{
    const CommonException original = CommonExceptionFixtures::RaiseWithInner(0);
    const CommonException copy(original); // NOLINT(performance-unnecessary-copy-initialization)
    EXPECT_EQ(copy.GetTypeId(), ExceptionTypeId::Common);
    EXPECT_EQ(copy.ToString(), original.ToString());
    EXPECT_EQ(copy.GetInnerException(), original.GetInnerException());
}

TEST(CommonExceptionTest, SkipCountIsCountedFromTheConstructorsCaller)
{
    const std::string raiser = "CommonExceptionFixtures::Raise(int)";
    const std::string test = "CommonExceptionTest_SkipCountIsCountedFromTheConstructorsCaller_Test::TestBody()";
    const struct
    {
        CommonException (*raise)(std::int32_t);
        std::int32_t skip;
        std::string first;
    } cases[] = {
        {&CommonExceptionFixtures::Raise, 0, raiser},
        {&CommonExceptionFixtures::Raise, 1, test},
        {&CommonExceptionFixtures::RaiseWithInner, 0, "CommonExceptionFixtures::RaiseWithInner(int)"},
        {&CommonExceptionFixtures::RaiseWithInner, 1, test},
    };
    for (const auto& c : cases)
    {
        const CommonException e = c.raise(c.skip);
        ASSERT_FALSE(e.GetStackTrace().IsEmpty()) << c.first;
        EXPECT_EQ(e.GetStackTrace().GetFrames()[0].GetStdString(), c.first) << "skip " << c.skip;
    }
}

TEST(CommonExceptionTest, ExceptionsAreReadFromSeveralThreads)
{
    const CommonException e = CommonExceptionFixtures::RaiseWithInner(0);
    const std::string expected = e.ToString().GetStdString();
    std::vector<std::string> texts(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        threads.emplace_back([&e, &texts, i] {
            pthread_setname_np(pthread_self(), "ExceptionReader");
            for (int round = 0; round < 20; ++round)
            {
                const auto clone = e.Clone();
                texts[i] = clone->GetInnerException()->ToString().GetStdString() + "|" + e.ToString().GetStdString();
            }
        });
    }
    for (auto& thread : threads)
    {
        thread.join();
    }
    for (const std::string& text : texts)
    {
        EXPECT_EQ(text, "inner (Kiv::Exception)|" + expected);
    }
}

TEST(ExceptionTypeIdTest, NamedValuesWriteAndReadTheirNames)
{
    const struct
    {
        std::int32_t value;
        const char* name;
    } cases[] = {
        {0, "Exception"}, {256, "Ve"}, {257, "VeNotExists"}, {258, "VeAlreadyExists"}, {259, "VeInvalidPath"},
        {260, "VeAccessDenied"}, {4096, "Common"}, {4097, "Argument"}, {4098, "ArgumentNull"},
        {4099, "ArgumentOutOfRange"}, {4100, "AssertionFailed"}, {4101, "Database"}, {4102, "ErrorCode"},
        {4103, "IndexOutOfRange"}, {4104, "InvalidCast"}, {4105, "InvalidConfig"}, {4106, "InvalidDataConnection"},
        {4107, "InvalidOperation"}, {4108, "KeyNotFound"}, {4110, "NotAuthorized"}, {4111, "NotImplemented"},
        {4112, "NotSupported"}, {4113, "ObjectDisposed"}, {4114, "OutOfMemory"}, {4115, "Parse"},
        {4116, "ThreadInterrupt"}, {4117, "Timeout"}, {4118, "Xml"}, {4119, "XmlValidation"}, {0x3000, "Io"},
        {0x3001, "IoAccessDenied"}, {0x3002, "IoAlreadyExists"}, {0x3003, "IoEndOfStream"},
        {0x3004, "IoInvalidPath"}, {0x3005, "IoNotExist"}, {0x3006, "IoOutOfSpace"}, {0x4000, "Plc"},
        {0x4001, "PlcDivisionByZero"}, {0x4002, "PlcIndexOutOfRange"}, {0x4003, "PlcStackOverflow"},
        {0x4004, "PlcString"}, {0x4005, "PlcUnhandled"}, {0x4006, "PlcUnhandledVectoredException"},
        {0x4007, "PlcNullReferenceException"}, {0x5000, "Rsc"}, {0x10000, "Custom"},
    };
    const auto& entries = GetEnumDictionary(ExceptionTypeId{}).GetEntries();
    ASSERT_EQ(entries.size(), std::size(cases)) << "the table holds exactly the named values";
    EXPECT_TRUE(GetEnumDictionary(ExceptionTypeId{}).GetUnknownValueText().IsEmpty());

    for (const auto& c : cases)
    {
        const auto value = static_cast<ExceptionTypeId>(c.value);
        std::ostringstream out;
        out << value;
        EXPECT_TRUE(out.good()) << c.name;
        EXPECT_EQ(out.str(), c.name);
        EXPECT_STREQ(Kiv::GetEnumString(value), c.name);
        EXPECT_EQ(String::Format("{0}", value), c.name);

        std::istringstream in(std::string(" ") + c.name + " ");
        const ExceptionTypeId other = c.value == 0 ? ExceptionTypeId::Custom : ExceptionTypeId::Exception;
        ExceptionTypeId read = other;
        in >> read;
        EXPECT_FALSE(in.fail()) << c.name;
        EXPECT_EQ(read, value) << c.name;
        ExceptionTypeId looked = other;
        EXPECT_TRUE(Kiv::TryGetEnumValue(c.name, looked));
        EXPECT_EQ(looked, value) << c.name;
    }
}

TEST(ExceptionTypeIdTest, UnnamedCodesAreWrittenAsNumbers)
{
    EXPECT_EQ(static_cast<std::int32_t>(ExceptionTypeId::InvalidFormat), 4120);
    EXPECT_EQ(static_cast<std::int32_t>(ExceptionTypeId::Json), 4121);
    EXPECT_EQ(static_cast<std::int32_t>(ExceptionTypeId::PlcOutOfMemory), 16392);
    for (std::int32_t code : {4120, 4121, 16392, 4109, -1})
    {
        std::ostringstream out;
        out << static_cast<ExceptionTypeId>(code);
        EXPECT_EQ(out.str(), std::to_string(code));
        EXPECT_TRUE(out.fail()) << code;
        EXPECT_THROW(Kiv::GetEnumString(static_cast<ExceptionTypeId>(code)), Kiv::Exception) << code;
    }
}

TEST(ExceptionTypeIdTest, ReadingAnUnknownWordFailsAndKeepsTheValue)
{
    for (const char* word : {"timeout", "TIMEOUT", "InvalidFormat", "Json", "PlcOutOfMemory", "4117", "Time"})
    {
        std::istringstream in(word);
        ExceptionTypeId value = ExceptionTypeId::Parse;
        in >> value;
        EXPECT_TRUE(in.fail()) << word;
        EXPECT_EQ(value, ExceptionTypeId::Parse) << word;
        EXPECT_FALSE(Kiv::TryGetEnumValue(word, value)) << word;
        EXPECT_EQ(value, ExceptionTypeId::Parse) << word;
    }
    std::istringstream in("Timeout Io");
    ExceptionTypeId first{};
    ExceptionTypeId second{};
    in >> first >> second;
    EXPECT_EQ(static_cast<std::int32_t>(first), 4117);
    EXPECT_EQ(static_cast<std::int32_t>(second), 12288);
}
