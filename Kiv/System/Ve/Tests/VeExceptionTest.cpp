#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <typeinfo>

#include "Kiv/Exception.hpp"
#include "Kiv/System/Ve/Exceptions/AccessDeniedException.hpp"
#include "Kiv/System/Ve/Exceptions/AlreadyExistsException.hpp"
#include "Kiv/System/Ve/Exceptions/InvalidPathException.hpp"
#include "Kiv/System/Ve/Exceptions/NotExistException.hpp"
#include "Kiv/System/Ve/Exceptions/VeException.hpp"

namespace Kiv::System::Ve::Exceptions::Tests
{
namespace
{

struct ExceptionKind
{
    const char* className;
    std::int32_t typeCode;
    std::function<void()> raise;
};

const ExceptionKind exceptionKinds[] = {
    {"Kiv::System::Ve::Exceptions::VeException", 256, [] { throw VeException("{0}: failed", "Open"); }},
    {"Kiv::System::Ve::Exceptions::NotExistException", 257, [] { throw NotExistException("{0}: failed", "Open"); }},
    {"Kiv::System::Ve::Exceptions::AlreadyExistsException", 258,
     [] { throw AlreadyExistsException("{0}: failed", "Open"); }},
    {"Kiv::System::Ve::Exceptions::InvalidPathException", 259,
     [] { throw InvalidPathException("{0}: failed", "Open"); }},
    {"Kiv::System::Ve::Exceptions::AccessDeniedException", 260,
     [] { throw AccessDeniedException("{0}: failed", "Open"); }},
};

TEST(VeExceptionTest, EachClassKeepsItsTypeCodeAndNameWhenCaughtAsABase)
{
    for (const ExceptionKind& kind : exceptionKinds)
    {
        SCOPED_TRACE(kind.className);
        try
        {
            kind.raise();
            FAIL() << "nothing was thrown";
        }
        catch (const Kiv::Exception& e)
        {
            EXPECT_EQ(kind.typeCode, e.GetTypeCodeInternal());
            EXPECT_EQ("Open: failed", e.GetMessage());
            const std::string head = std::string("Exception of type '") + kind.className + "' was thrown\n";
            EXPECT_EQ(head, e.ToString().substr(0, head.size()).GetStdString());
        }
        try
        {
            kind.raise();
        }
        catch (const VeException& e)
        {
            EXPECT_EQ(kind.typeCode, e.GetTypeCodeInternal());
        }
    }
}

TEST(VeExceptionTest, TextIsTypeLineMessageAndStackTraceLines)
{
    const VeException exception(Kiv::String("Could not compute timeout."));
    const Kiv::String& trace = exception.GetStackTrace();
    ASSERT_FALSE(trace.empty());

    // Every line of the trace is "   at: <frame>\r\n".
    std::string rest = trace.GetStdString();
    while (!rest.empty())
    {
        const auto end = rest.find("\r\n");
        ASSERT_NE(std::string::npos, end) << rest;
        EXPECT_EQ(0u, rest.find("   at: ")) << rest.substr(0, end);
        EXPECT_GT(end, 7u);
        rest.erase(0, end + 2);
    }

    const std::string expected = "Exception of type 'Kiv::System::Ve::Exceptions::VeException' was thrown\n"
                                 "Could not compute timeout.\n" +
                                 trace.GetStdString() + "\n";
    EXPECT_EQ(expected, exception.ToString().GetStdString());
    EXPECT_EQ(expected, exception.Format(3, false).GetStdString());
    // Without an inner exception there is no inner section.
    EXPECT_EQ(std::string::npos, exception.Format(0, true).find("---"));
}

TEST(VeExceptionTest, MessageIsFormattedFromNumberedPlaceholders)
{
    const VeException exception("{0}: Mutex could not be locked: {1}", "Lock", Kiv::String("Invalid argument"));
    EXPECT_EQ("Lock: Mutex could not be locked: Invalid argument", exception.GetMessage());
    EXPECT_EQ(nullptr, exception.GetInnerException());
}

TEST(VeExceptionTest, AFinishedMessageIsTakenAsItIs)
{
    const VeException exception(Kiv::String("text with {braces}"));
    EXPECT_EQ("text with {braces}", exception.GetMessage());
}

TEST(VeExceptionTest, BadFormatRaisesTheRootExceptionOfTheFormatHandler)
{
    try
    {
        throw NotExistException("{1}", 1);
    }
    catch (const VeException&)
    {
        FAIL() << "the class named by the thrower must be replaced";
    }
    catch (const Kiv::Exception& e)
    {
        EXPECT_EQ(typeid(Kiv::Exception), typeid(e));
        EXPECT_EQ(0, e.GetTypeCodeInternal());
        EXPECT_EQ(0u, e.GetMessage().find("Invalid String::Format(..) operation occurs with format string '{1}': "));
    }
}

TEST(VeExceptionTest, CloneIsARootExceptionWithTheMessageOnly)
{
    const AccessDeniedException exception("{0}: denied", "Open");
    const std::shared_ptr<Kiv::Exception> clone = exception.Clone();
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ(typeid(Kiv::Exception), typeid(*clone));
    EXPECT_EQ(0, clone->GetTypeCodeInternal());
    EXPECT_EQ("Open: denied (Kiv::Exception)", clone->ToString());
}

} // namespace
} // namespace Kiv::System::Ve::Exceptions::Tests
