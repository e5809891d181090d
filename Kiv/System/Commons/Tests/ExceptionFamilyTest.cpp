// The exception family: type codes, class names in the text, message templates,
// cloning, the handlers that catch each class, and where each stack trace starts.
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/AssertionFailedException.hpp"
#include "Kiv/System/Commons/CustomException.hpp"
#include "Kiv/System/Commons/DatabaseException.hpp"
#include "Kiv/System/Commons/ErrorCodeException.hpp"
#include "Kiv/System/Commons/IndexOutOfRangeException.hpp"
#include "Kiv/System/Commons/InvalidCastException.hpp"
#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/InvalidDataConnectionException.hpp"
#include "Kiv/System/Commons/InvalidFormatException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Io/AccessDeniedException.hpp"
#include "Kiv/System/Commons/Io/AlreadyExistsException.hpp"
#include "Kiv/System/Commons/Io/EndOfStreamException.hpp"
#include "Kiv/System/Commons/Io/InvalidPathException.hpp"
#include "Kiv/System/Commons/Io/IoException.hpp"
#include "Kiv/System/Commons/Io/NotExistException.hpp"
#include "Kiv/System/Commons/Io/OutOfSpaceException.hpp"
#include "Kiv/System/Commons/JsonException.hpp"
#include "Kiv/System/Commons/KeyNotFoundException.hpp"
#include "Kiv/System/Commons/NotAuthorizedException.hpp"
#include "Kiv/System/Commons/NotImplementedException.hpp"
#include "Kiv/System/Commons/NotSupportedException.hpp"
#include "Kiv/System/Commons/ObjectDisposedException.hpp"
#include "Kiv/System/Commons/OutOfMemoryException.hpp"
#include "Kiv/System/Commons/ParseException.hpp"
#include "Kiv/System/Commons/StdException.hpp"
#include "Kiv/System/Commons/ThreadInterruptException.hpp"
#include "Kiv/System/Commons/TimeoutException.hpp"
#include "Kiv/System/Commons/XmlException.hpp"
#include "Kiv/System/Commons/XmlValidationException.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

using Kiv::String;
namespace Commons = Kiv::System::Commons;
using Commons::ArgumentException;
using Commons::CommonException;
using Commons::ExceptionTypeId;

namespace ExceptionFamilyFixtures
{

constexpr const char* format = "Value {0} in {{braces}}";
constexpr const char* formatted = "Value 42 in {braces}";

// The frame of this function is where the exception is raised.
template <class E>
[[gnu::noipa]] std::shared_ptr<CommonException> Make()
{
    if constexpr (std::is_same_v<E, Commons::ErrorCodeException>)
    {
        return std::make_shared<E>(E(17, format, 42));
    }
    else
    {
        return std::make_shared<E>(E(format, 42));
    }
}

template <class E>
[[gnu::noipa]] void RaiseWithBadFormat()
{
    if constexpr (std::is_same_v<E, Commons::ErrorCodeException>)
    {
        [[maybe_unused]] const E e(17, "{0} ({1})", 42);
    }
    else
    {
        [[maybe_unused]] const E e("{0} ({1})", 42);
    }
}

[[gnu::noipa]] std::vector<String> RaiseArgument(bool asNull)
{
    if (asNull)
    {
        return Commons::ArgumentNullException("p").GetStackTrace().GetFrames();
    }
    return ArgumentException("p").GetStackTrace().GetFrames();
}

} // namespace ExceptionFamilyFixtures

namespace
{

enum class Group
{
    Common,
    Argument,
    Io,
};

struct FamilyCase
{
    std::string className;
    std::int32_t typeCode;
    Group group;
    // The index of the raiser's frame: the frames before it are the class's own
    // constructors.
    std::size_t raiserFrame;
    std::shared_ptr<CommonException> (*make)();
    void (*raiseWithBadFormat)();
};

#define KIV_FAMILY_CASE(E, code, group, raiserFrame)                                                              \
    FamilyCase                                                                                                     \
    {                                                                                                              \
        "Kiv::System::Commons::" #E, code, group, raiserFrame, &ExceptionFamilyFixtures::Make<Commons::E>,       \
            &ExceptionFamilyFixtures::RaiseWithBadFormat<Commons::E>                                               \
    }

const std::vector<FamilyCase>& FamilyCases()
{
    static const std::vector<FamilyCase> cases = {
        KIV_FAMILY_CASE(ArgumentException, 4097, Group::Argument, 3),
        KIV_FAMILY_CASE(ArgumentNullException, 4098, Group::Argument, 0),
        KIV_FAMILY_CASE(ArgumentOutOfRangeException, 4099, Group::Argument, 0),
        KIV_FAMILY_CASE(AssertionFailedException, 4100, Group::Common, 1),
        KIV_FAMILY_CASE(CustomException, 65536, Group::Common, 1),
        KIV_FAMILY_CASE(DatabaseException, 4101, Group::Common, 1),
        KIV_FAMILY_CASE(ErrorCodeException, 4102, Group::Common, 1),
        KIV_FAMILY_CASE(IndexOutOfRangeException, 4103, Group::Common, 1),
        KIV_FAMILY_CASE(InvalidCastException, 4104, Group::Common, 1),
        KIV_FAMILY_CASE(InvalidConfigException, 4105, Group::Common, 1),
        KIV_FAMILY_CASE(InvalidDataConnectionException, 4106, Group::Argument, 0),
        KIV_FAMILY_CASE(InvalidFormatException, 4120, Group::Common, 1),
        KIV_FAMILY_CASE(InvalidOperationException, 4107, Group::Common, 1),
        KIV_FAMILY_CASE(Io::IoException, 0x3000, Group::Io, 3),
        KIV_FAMILY_CASE(Io::AccessDeniedException, 0x3001, Group::Io, 0),
        KIV_FAMILY_CASE(Io::AlreadyExistsException, 0x3002, Group::Io, 0),
        KIV_FAMILY_CASE(Io::EndOfStreamException, 0x3003, Group::Common, 1),
        KIV_FAMILY_CASE(Io::InvalidPathException, 0x3004, Group::Io, 0),
        KIV_FAMILY_CASE(Io::NotExistException, 0x3005, Group::Io, 0),
        KIV_FAMILY_CASE(Io::OutOfSpaceException, 0x3006, Group::Io, 0),
        KIV_FAMILY_CASE(JsonException, 4121, Group::Common, 1),
        KIV_FAMILY_CASE(KeyNotFoundException, 4108, Group::Argument, 0),
        KIV_FAMILY_CASE(NotAuthorizedException, 4110, Group::Common, 1),
        KIV_FAMILY_CASE(NotImplementedException, 4111, Group::Common, 1),
        KIV_FAMILY_CASE(NotSupportedException, 4112, Group::Common, 1),
        KIV_FAMILY_CASE(ObjectDisposedException, 4113, Group::Common, 1),
        KIV_FAMILY_CASE(OutOfMemoryException, 4114, Group::Common, 1),
        KIV_FAMILY_CASE(ParseException, 4115, Group::Common, 1),
        KIV_FAMILY_CASE(StdException, 4109, Group::Common, 1),
        KIV_FAMILY_CASE(ThreadInterruptException, 4116, Group::Common, 1),
        KIV_FAMILY_CASE(TimeoutException, 4117, Group::Common, 1),
        KIV_FAMILY_CASE(XmlException, 4118, Group::Common, 1),
        KIV_FAMILY_CASE(XmlValidationException, 4119, Group::Common, 1),
    };
    return cases;
}

std::string FrameText(const CommonException& e, std::size_t index)
{
    const auto& frames = e.GetStackTrace().GetFrames();
    return index < frames.size() ? frames[index].GetStdString() : std::string("<no frame>");
}

} // namespace

TEST(ExceptionFamilyTest, EveryClassHasItsCodeNameMessageAndStackTrace)
{
    for (const FamilyCase& c : FamilyCases())
    {
        SCOPED_TRACE(c.className);
        const std::shared_ptr<CommonException> e = c.make();

        EXPECT_EQ(e->GetTypeCodeInternal(), c.typeCode);
        EXPECT_EQ(static_cast<std::int32_t>(e->GetTypeId()), c.typeCode);
        EXPECT_EQ(e->GetMessage(), ExceptionFamilyFixtures::formatted);
        EXPECT_EQ(e->GetInnerException(), nullptr);
        const std::string head = "Exception of type '" + c.className + "' was thrown\n" +
                                 ExceptionFamilyFixtures::formatted + "\n    at ";
        EXPECT_EQ(e->ToString().GetStdString().substr(0, head.size()), head);

        for (std::size_t i = 0; i < c.raiserFrame; ++i)
        {
            EXPECT_EQ(FrameText(*e, i).rfind(c.className + "::", 0), 0U) << "frame " << i << ": " << FrameText(*e, i);
        }
        EXPECT_NE(FrameText(*e, c.raiserFrame).find(" ExceptionFamilyFixtures::Make<"), std::string::npos)
            << FrameText(*e, c.raiserFrame);

        EXPECT_EQ(dynamic_cast<const ArgumentException*>(e.get()) != nullptr, c.group == Group::Argument);
        EXPECT_EQ(dynamic_cast<const Commons::Io::IoException*>(e.get()) != nullptr, c.group == Group::Io);
    }
}

TEST(ExceptionFamilyTest, CloneKeepsClassStackTraceAndTypeCode)
{
    for (const FamilyCase& c : FamilyCases())
    {
        SCOPED_TRACE(c.className);
        const std::shared_ptr<CommonException> e = c.make();
        const std::shared_ptr<Kiv::Exception> clone = e->Clone();
        ASSERT_NE(clone, nullptr);
        EXPECT_NE(clone.get(), e.get());
        EXPECT_EQ(typeid(*clone), typeid(*e));
        EXPECT_EQ(clone->GetTypeCodeInternal(), c.typeCode);
        EXPECT_EQ(clone->ToString(), e->ToString()) << "class name, message and frames";
    }
}

TEST(ExceptionFamilyTest, FormatErrorRaisesTheRootExceptionInstead)
{
    const std::string prefix = "Invalid String::Format(..) operation occurs with format string '{0} ({1})': ";
    for (const FamilyCase& c : FamilyCases())
    {
        SCOPED_TRACE(c.className);
        try
        {
            c.raiseWithBadFormat();
            ADD_FAILURE() << "nothing raised";
        }
        catch (const CommonException& e)
        {
            ADD_FAILURE() << "raised the named class: " << e.ToString();
        }
        catch (const Kiv::Exception& e)
        {
            EXPECT_EQ(typeid(e), typeid(Kiv::Exception));
            EXPECT_EQ(e.GetMessage().GetStdString().substr(0, prefix.size()), prefix);
            EXPECT_GT(e.GetMessage().size(), prefix.size()) << "the formatter's error text follows";
        }
    }
}

TEST(ExceptionFamilyTest, MessageTemplatesAreExact)
{
    const struct
    {
        const char* actual;
        const char* expected;
    } cases[] = {
        {Commons::ArgumentException::defaultMessage, "Invalid parameter value: '{0}' = '{1}'"},
        {Commons::ArgumentException::defaultMessage2, "Invalid parameter value: '{0}' = '{1}': {2}"},
        {Commons::ArgumentNullException::defaultMessage, "Parameter '{0}' is null."},
        {Commons::ArgumentOutOfRangeException::defaultMessage, "Parameter is out of range: '{0}' = '{1}'"},
        {Commons::AssertionFailedException::defaultMessage, "Assertion failed."},
        {Commons::AssertionFailedException::detailedMessage, "Assertion failed at ({1}:{2}): {0}"},
        {Commons::ErrorCodeException::defaultMessage, "Exception occurs with error code = {0}"},
        {Commons::InvalidConfigException::defaultMessage, "The configuration '{0}' is not valid."},
        {Commons::InvalidDataConnectionException::defaultMessage, "Key not found: key = '{0}'"},
        {Commons::InvalidFormatException::defaultMessage, "Invalid format operation occurs with format string '{0}'."},
        {Commons::InvalidFormatException::defaultMessage2,
            "Invalid format operation occurs with format string '{0}': {1}."},
        {Commons::Io::AccessDeniedException::defaultMessage, "Access denied to '{0}'."},
        {Commons::Io::AccessDeniedException::defaultMessage2, "Access denied to source '{0}' or destination '{1}'."},
        {Commons::Io::AlreadyExistsException::defaultMessage, "Path '{0}' already exists."},
        {Commons::Io::InvalidPathException::defaultMessage, "Path '{0}' is invalid."},
        {Commons::Io::InvalidPathException::defaultMessage2, "Source path '{0}' or destination path '{1}' is invalid."},
        {Commons::Io::NotExistException::defaultMessage, "'{0}' does not exist."},
        {Commons::Io::NotExistException::defaultMessage2, "Source '{0}' or destination '{1}' does not exist."},
        {Commons::Io::OutOfSpaceException::defaultMessage, "Space at '{0}' exceeds"},
        {Commons::JsonException::defaultMessage, "Json parsing exception"},
        {Commons::JsonException::fileLineMessage, "{0} ({1})"},
        {Commons::KeyNotFoundException::defaultMessage, "Key not found: key = '{0}'"},
        {Commons::NotAuthorizedException::defaultMessage, "Not authorized to execute: {0}"},
        {Commons::NotImplementedException::defaultMessage, "The operation '{0}' is not implemented yet."},
        {Commons::NotSupportedException::defaultMessage, "The operation '{0}' is not supported."},
        {Commons::OutOfMemoryException::defaultMessage, "Memory exceeds"},
        {Commons::StdException::defaultMessage, "C++ standard exception occurs of type '{}': {}"},
        {Commons::TimeoutException::defaultMessage, "Timeout occurs."},
        {Commons::XmlException::defaultMessage, "Xml parsing exception"},
        {Commons::XmlException::fileLineMessage, "{0} ({1}:{2})"},
        {Commons::XmlValidationException::defaultMessage, "Xml validation exception"},
    };
    for (const auto& c : cases)
    {
        EXPECT_STREQ(c.actual, c.expected);
    }
    // Used as raisers use them.
    EXPECT_EQ(Commons::Io::NotExistException(Commons::Io::NotExistException::defaultMessage2, String("/a"), "/b")
                  .GetMessage(),
        "Source '/a' or destination '/b' does not exist.");
    EXPECT_EQ(Commons::XmlException(Commons::XmlException::fileLineMessage, "bad tag", "settings.xml", 12).GetMessage(),
        "bad tag (settings.xml:12)");
    EXPECT_EQ(Commons::ParseException("no {{arguments}}").GetMessage(), "no {arguments}");
}

TEST(ExceptionFamilyTest, HandlersCatchTheirSubclassesOnly)
{
    const auto caughtAsArgument = [](auto raise) {
        try
        {
            raise();
        }
        catch (const ArgumentException&)
        {
            return true;
        }
        catch (const Kiv::Exception&)
        {
        }
        return false;
    };
    EXPECT_TRUE(caughtAsArgument([] { throw Commons::ArgumentNullException("a"); }));
    EXPECT_TRUE(caughtAsArgument([] { throw Commons::ArgumentOutOfRangeException("a"); }));
    EXPECT_TRUE(caughtAsArgument([] { throw Commons::InvalidDataConnectionException("a"); }));
    EXPECT_TRUE(caughtAsArgument([] { throw Commons::KeyNotFoundException("a"); }));
    EXPECT_FALSE(caughtAsArgument([] { throw Commons::InvalidOperationException("a"); }));

    const auto caughtAsIo = [](auto raise) {
        try
        {
            raise();
        }
        catch (const Commons::Io::IoException&)
        {
            return true;
        }
        catch (const CommonException&)
        {
        }
        return false;
    };
    EXPECT_TRUE(caughtAsIo([] { throw Commons::Io::NotExistException("a"); }));
    EXPECT_FALSE(caughtAsIo([] { throw Commons::Io::EndOfStreamException("a"); }));
}

TEST(ExceptionFamilyTest, ArgumentCreateFillsTheDetailedTemplate)
{
    const ArgumentException e = ArgumentException::Create("count", 5, "must be even");
    EXPECT_EQ(e.GetMessage(), "Invalid parameter value: 'count' = '5': must be even");
    EXPECT_EQ(e.GetTypeCodeInternal(), 4097);
    EXPECT_TRUE(e.ToString().StartsWith("Exception of type 'Kiv::System::Commons::ArgumentException' was thrown\n"));
    EXPECT_TRUE(e.ToString().Contains("ExceptionFamilyTest_ArgumentCreateFillsTheDetailedTemplate_Test::TestBody()"));

    EXPECT_EQ(ArgumentException::Create("name", String("x{0}"), "empty").GetMessage(),
        "Invalid parameter value: 'name' = 'x{0}': empty");
    EXPECT_EQ(ArgumentException::Create("kind", ExceptionTypeId::Timeout, "unknown").GetMessage(),
        "Invalid parameter value: 'kind' = 'Timeout': unknown");
    // A null name is a format error, not a crash.
    EXPECT_THROW(ArgumentException::Create(nullptr, 1, "r"), Kiv::Exception);
}

TEST(ExceptionFamilyTest, DerivedArgumentTraceStartsThreeFramesFurtherOut)
{
    const std::vector<String> argument = ExceptionFamilyFixtures::RaiseArgument(false);
    const std::vector<String> null = ExceptionFamilyFixtures::RaiseArgument(true);
    ASSERT_GT(argument.size(), 3U);
    EXPECT_EQ(null, std::vector<String>(argument.begin() + 3, argument.end()));
    EXPECT_EQ(null.front(), "ExceptionFamilyFixtures::RaiseArgument(bool)") << "the raiser is kept";
}

TEST(ExceptionFamilyTest, ErrorCodeIsKeptByCopiesAndClones)
{
    const Commons::ErrorCodeException formatted(-7, Commons::ErrorCodeException::defaultMessage, -7);
    EXPECT_EQ(formatted.GetMessage(), "Exception occurs with error code = -7");
    const Commons::ErrorCodeException unchanged(3, String("kept {0} as is"));
    EXPECT_EQ(unchanged.GetMessage(), "kept {0} as is");
    EXPECT_EQ(unchanged.GetErrorCode(), 3);

    const auto clone = std::dynamic_pointer_cast<Commons::ErrorCodeException>(formatted.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetErrorCode(), -7);
    EXPECT_EQ(Commons::ErrorCodeException(unchanged).GetErrorCode(), 3);
}

TEST(ExceptionFamilyTest, InnerExceptionVariantsKeepACloneOfTheInnerException)
{
    const Commons::JsonException json(Commons::JsonException::fileLineMessage, "unexpected end", "line 3");
    const Kiv::Exception& jsonAsRoot = json;

    const Commons::InvalidConfigException config("Settings", jsonAsRoot);
    const Commons::NotSupportedException notSupported("Write", jsonAsRoot);
    const struct
    {
        const CommonException& e;
        const char* message;
        std::int32_t typeCode;
    } cases[] = {
        {config, "The configuration 'Settings' is not valid.", 4105},
        {notSupported, "The operation 'Write' is not supported.", 4112},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(c.e.GetMessage(), c.message);
        EXPECT_EQ(c.e.GetTypeCodeInternal(), c.typeCode);
        ASSERT_NE(c.e.GetInnerException(), nullptr);
        EXPECT_NE(c.e.GetInnerException().get(), &json);
        EXPECT_EQ(typeid(*c.e.GetInnerException()), typeid(Commons::JsonException));
        const std::string tail = "\n---\nInner exception: " + json.ToString().GetStdString();
        const std::string text = c.e.ToString().GetStdString();
        ASSERT_GE(text.size(), tail.size());
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
        EXPECT_EQ(c.e.Format(0, false).GetStdString(), text.substr(0, text.size() - tail.size()));
        EXPECT_EQ(c.e.Clone()->GetInnerException(), c.e.GetInnerException()) << "clones share the inner object";
    }

    const Commons::Io::AccessDeniedException denied("/data");
    const Commons::JsonException save(denied, "Failed to write Json document '{0}': {1}", "doc.json", denied);
    EXPECT_EQ(save.GetMessage(), "Failed to write Json document 'doc.json': " + denied.ToString());
    ASSERT_NE(save.GetInnerException(), nullptr);
    EXPECT_EQ(typeid(*save.GetInnerException()), typeid(Commons::Io::AccessDeniedException));
    EXPECT_EQ(save.GetTypeCodeInternal(), 4121);
}

TEST(ExceptionFamilyTest, StdExceptionNamesTheStandardExceptionsType)
{
    const std::runtime_error error("disk gone");
    const Commons::StdException e(error);
    EXPECT_EQ(e.GetMessage(), "C++ standard exception occurs of type 'std::runtime_error': disk gone");
    EXPECT_EQ(e.GetTypeCodeInternal(), 4109);
    EXPECT_FALSE(GetEnumDictionary(ExceptionTypeId{}).GetEntries().contains(Commons::StdException::typeIdValue))
        << "a code of its own";
    EXPECT_EQ(typeid(e.GetStdException()), typeid(std::exception)) << "only the base part is kept";

    const auto clone = std::dynamic_pointer_cast<Commons::StdException>(e.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->ToString(), e.ToString());
}
