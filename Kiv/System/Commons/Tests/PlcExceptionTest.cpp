// The PLC exceptions: their factories, messages, type codes and where their
// native stack traces start.
#include "Kiv/System/Commons/ExceptionTypeId.hpp"
#include "Kiv/System/Commons/OutOfMemoryException.hpp"
#include "Kiv/System/Commons/Plc/DivisionByZeroException.hpp"
#include "Kiv/System/Commons/Plc/IndexOutOfRangeException.hpp"
#include "Kiv/System/Commons/Plc/NullReferenceException.hpp"
#include "Kiv/System/Commons/Plc/OutOfMemoryException.hpp"
#include "Kiv/System/Commons/Plc/PlcException.hpp"
#include "Kiv/System/Commons/Plc/StackOverflowException.hpp"
#include "Kiv/System/Commons/Plc/StringException.hpp"
#include "Kiv/System/Commons/Plc/UnhandledException.hpp"
#include "Kiv/System/Commons/Plc/UnhandledVectoredException.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

using Kiv::String;
namespace Commons = Kiv::System::Commons;
namespace Plc = Kiv::System::Commons::Plc;

namespace PlcExceptionFixtures
{

// The frame of this function is where the exception is raised.
template <class E>
[[gnu::noipa]] std::shared_ptr<Plc::PlcException> Make(bool withStackTrace)
{
    if (withStackTrace)
    {
        return std::make_shared<E>(E::CreateWithStackTrace(String("M {0}"), String("T"), 0));
    }
    return std::make_shared<E>(E::Create(String("M {0}")));
}

[[gnu::noipa]] std::vector<String> RaiseBase(bool withStackTrace, std::int32_t framesToSkip)
{
    if (withStackTrace)
    {
        return Plc::PlcException::CreateWithStackTrace(1, String("m"), String("t"), framesToSkip)
            .GetStackTrace()
            .GetFrames();
    }
    return Plc::PlcException::Create(1, String("m")).GetStackTrace().GetFrames();
}

} // namespace PlcExceptionFixtures

namespace
{

struct PlcCase
{
    std::string className;
    std::int32_t typeCode;
    std::shared_ptr<Plc::PlcException> (*make)(bool);
};

#define KIV_PLC_CASE(E, code)                                                                                      \
    PlcCase                                                                                                        \
    {                                                                                                              \
        "Kiv::System::Commons::Plc::" #E, code, &PlcExceptionFixtures::Make<Plc::E>                              \
    }

const std::vector<PlcCase> plcCases = {
    KIV_PLC_CASE(DivisionByZeroException, 16385),
    KIV_PLC_CASE(IndexOutOfRangeException, 16386),
    KIV_PLC_CASE(StackOverflowException, 16387),
    KIV_PLC_CASE(StringException, 16388),
    KIV_PLC_CASE(UnhandledException, 16389),
    KIV_PLC_CASE(UnhandledVectoredException, 16390),
    KIV_PLC_CASE(NullReferenceException, 16391),
    KIV_PLC_CASE(OutOfMemoryException, 16392),
};

} // namespace

TEST(PlcExceptionTest, DerivedFactoriesTakeTheMessageUnchanged)
{
    for (const PlcCase& c : plcCases)
    {
        for (bool withStackTrace : {false, true})
        {
            SCOPED_TRACE(c.className + (withStackTrace ? " with stack trace" : ""));
            const std::shared_ptr<Plc::PlcException> e = c.make(withStackTrace);
            const std::string message = withStackTrace ? "M {0}\nT" : "M {0}";
            EXPECT_EQ(e->GetMessage(), message);
            EXPECT_EQ(e->GetTypeCodeInternal(), c.typeCode);
            EXPECT_EQ(e->GetInnerException(), nullptr);

            const std::string head = "Exception of type '" + c.className + "' was thrown\n" + message + "\n    at ";
            EXPECT_EQ(e->ToString().GetStdString().substr(0, head.size()), head);
            ASSERT_FALSE(e->GetStackTrace().IsEmpty());
            EXPECT_NE(e->GetStackTrace().GetFrames()[0].GetStdString().find(" PlcExceptionFixtures::Make<"),
                std::string::npos)
                << "the native trace starts at the raiser: " << e->GetStackTrace().GetFrames()[0];

            const std::shared_ptr<Kiv::Exception> clone = e->Clone();
            EXPECT_EQ(typeid(*clone), typeid(*e));
            EXPECT_EQ(clone->GetTypeCodeInternal(), c.typeCode);
            EXPECT_EQ(clone->ToString(), e->ToString());
        }
    }
}

TEST(PlcExceptionTest, BaseFactoriesFillTheTemplate)
{
    EXPECT_STREQ(Plc::PlcException::defaultMessage, "Execption '{0}' occured.\r\n{1}");

    const Plc::PlcException plain = Plc::PlcException::Create(42, String("M {0}"));
    EXPECT_EQ(plain.GetMessage(), "Execption '42' occured.\r\nM {0}");
    EXPECT_EQ(plain.GetTypeCodeInternal(), 16384);
    EXPECT_TRUE(plain.ToString().StartsWith(
        "Exception of type 'Kiv::System::Commons::Plc::PlcException' was thrown\nExecption '42' occured.\r\n"));

    const Plc::PlcException traced = Plc::PlcException::CreateWithStackTrace(-3, String("M}"), String("{T"), 0);
    EXPECT_EQ(traced.GetMessage(), "Execption '-3' occured.\r\nM}\n{T");

    const auto clone = plain.Clone();
    EXPECT_EQ(typeid(*clone), typeid(Plc::PlcException));
    EXPECT_EQ(clone->ToString(), plain.ToString());
}

TEST(PlcExceptionTest, BaseCreateTraceStartsThreeFramesFurtherIn)
{
    const std::vector<String> created = PlcExceptionFixtures::RaiseBase(false, 0);
    const std::vector<String> traced = PlcExceptionFixtures::RaiseBase(true, 0);
    const std::vector<String> tracedSkipOne = PlcExceptionFixtures::RaiseBase(true, 1);
    ASSERT_GT(created.size(), 4U);
    EXPECT_EQ(traced, std::vector<String>(created.begin() + 3, created.end()));
    EXPECT_EQ(traced.front(), "PlcExceptionFixtures::RaiseBase(bool, int)");
    EXPECT_EQ(tracedSkipOne, std::vector<String>(traced.begin() + 1, traced.end()));
}

// Regression: frames to skip near INT_MAX overflowed when the factories added
// their own three frames.
TEST(PlcExceptionTest, HugeSkipCountGivesAnEmptyNativeTrace)
{
    for (std::int32_t skip : {INT_MAX - 2, INT_MAX})
    {
        EXPECT_TRUE(PlcExceptionFixtures::RaiseBase(true, skip).empty()) << skip;
        const auto e = Plc::StringException::CreateWithStackTrace(String("m"), String("t"), skip);
        EXPECT_TRUE(e.GetStackTrace().IsEmpty()) << skip;
    }
    EXPECT_FALSE(PlcExceptionFixtures::RaiseBase(true, -3).empty());
}

TEST(PlcExceptionTest, HandlersKeepTheTwoOutOfMemoryClassesApart)
{
    const auto caught = [](auto raise) -> std::string {
        try
        {
            raise();
        }
        catch (const Commons::OutOfMemoryException&)
        {
            return "commons";
        }
        catch (const Plc::OutOfMemoryException&)
        {
            return "plc out of memory";
        }
        catch (const Plc::PlcException&)
        {
            return "plc";
        }
        catch (const Kiv::Exception&)
        {
        }
        return "other";
    };
    EXPECT_EQ(caught([] { throw Commons::OutOfMemoryException(Commons::OutOfMemoryException::defaultMessage); }),
        "commons");
    EXPECT_EQ(caught([] { throw Plc::OutOfMemoryException::Create(String("m")); }), "plc out of memory");
    EXPECT_EQ(caught([] { throw Plc::PlcException::Create(1, String("m")); }), "plc");
    for (const PlcCase& c : plcCases)
    {
        EXPECT_NE(dynamic_cast<const Plc::PlcException*>(c.make(false).get()), nullptr) << c.className;
    }

    std::ostringstream out;
    out << static_cast<Commons::ExceptionTypeId>(Plc::OutOfMemoryException::Create(String("m")).GetTypeCodeInternal());
    EXPECT_EQ(out.str(), "16392");
    EXPECT_TRUE(out.fail());
}
