#include "Kiv/System/NmPayload/PayloadText.hpp"
#include "Kiv/System/NmPayload/Plc/ExceptionInformationPayload.hpp"
#include "Kiv/System/NmPayload/Plc/ForceInformationPayload.hpp"
#include "Kiv/System/NmPayload/Plc/PlcStateChangedPayload.hpp"
#include "Kiv/System/NmPayload/Tests/NmPayloadTestSupport.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"

#include <gtest/gtest.h>

namespace Kiv::System::NmPayload::Tests
{
namespace
{

using namespace Kiv::System::NmPayload::Plc;
using Kiv::Plc::Commons::Domain::PlcState;
using Kiv::System::Commons::Tests::MessageOf;

using PlcPayloadTest = NmPayloadTest;

TEST(PlcStateTextTest, StatesAndFlags)
{
    for (const auto& [state, text] : std::vector<std::pair<unsigned int, std::string>>{
             {3, "Running"}, {0x41, "Ready (warning)"}, {0xC0003, "Running (forcing enabled, debugging)"},
             {0x80000002, "Stop (download changes not possible in real time)"}, {0, ""}, {5, ""}, {0x40, " (warning)"},
             {0x802, "Stop ()"}})
    {
        EXPECT_EQ(PlcStateChangedPayload::PlcStateToString(state), text) << state;
    }
    EXPECT_TRUE(PlcStateChangedPayload::IsFlagSet(0x41, 0x40));
    EXPECT_FALSE(PlcStateChangedPayload::IsFlagSet(0x40, 0x41));
    EXPECT_TRUE(PlcStateChangedPayload::IsFlagSet(0x12, 0));
    EXPECT_EQ(PlcStateChangedPayload::AppendFlagDescription("", "hot"), "hot");
    EXPECT_EQ(PlcStateChangedPayload::AppendFlagDescription("warning", "hot"), "warning, hot");
    EXPECT_EQ(GetFirstLine("abc\ndef"), "abc");
    EXPECT_EQ(GetFirstLine("abc"), "abc");
    EXPECT_EQ(GetFirstLine("\nabc"), "");
}

TEST_F(PlcPayloadTest, ExamplesReproduce)
{
    std::vector<PayloadExample> examples;
    examples.push_back({Make<PlcStateChangedPayload>(PlcState::Stop, PlcState::Running),
        {"Plc state changed: Stop ==> Running", "2", "3"}, "Plc state changed: Stop ==> Running"});
    examples.push_back({Make<ForceInformationPayload>(true), {"Force mode changed to 'Enabled'", "true"},
        "Force mode changed to 'Enabled'"});
    examples.push_back({Make<ForceInformationPayload>(false), {"Force mode changed to 'Disabled'", "false"},
        "Force mode changed to 'Disabled'"});
    examples.push_back({Make<ExceptionInformationPayload>(ExceptionTypeId::KivException, 7u, "Sub", "Task1",
                            "Prog", "line one\nline two", "ext\nmore"),
        {"Exception Information typeId={0} subTypeId={1} subType={2} taskName={3} programName={4} information={6} "
         "extendedInformation={8}",
            "KivException", "7", "Sub", "Task1", "Prog", "1", "line one", "1", "ext\nmore"},
        "Exception Information typeId=KivException subTypeId=7 subType=Sub taskName=Task1 programName=Prog "
        "information=line one extendedInformation=ext\nmore"});
    ExpectExamples(examples);
}

TEST_F(PlcPayloadTest, ExceptionInformationReadBackAndLimits)
{
    const ExceptionInformationPayload payload(std::make_tuple(ExceptionTypeId::Watchdog, 1u, "s", "t", "p",
        std::string(511, 'i').c_str(), "e"));
    EXPECT_EQ(payload.GetAsRawPayloadType().size(), 11u);
    const auto notification = Received(payload);
    const ExceptionInformationPayload received(notification);
    EXPECT_EQ(received.GetExceptionType(), ExceptionTypeId::Watchdog);
    EXPECT_EQ(received.GetSubTypeId(), 1u);
    EXPECT_EQ(received.GetTaskName(), "t");
    EXPECT_EQ(received.GetInformation(), std::string(511, 'i'));
    EXPECT_EQ(received.GetExtendedInformation(), "e");
    EXPECT_EQ(received.GetAsRawPayloadType()[1].GetType(), RscType::String);

    EXPECT_EQ(MessageOf<Kiv::Exception>(
                  [] { ExceptionInformationPayload(static_cast<ExceptionTypeId>(9), 0u, "", "", "", "", ""); }),
        "Invalid value for Enum 'Kiv::Enum<Kiv::System::NmPayload::Plc::ExceptionTypeId>' occurs: 9");
    EXPECT_EQ(MessageOf<Commons::ArgumentException>([] {
        ExceptionInformationPayload(ExceptionTypeId::None, 0u, "", String(std::string(512, 't')), "", "", "");
    }),
        "Cannot copy string: argument string length 512 exceeds MaxStringSize 512");

    const PlcStateChangedPayload state(PlcState::Stop, PlcState::Running);
    const auto stateNotification = Received(state);
    EXPECT_EQ(PlcStateChangedPayload(stateNotification).GetLastState(), PlcState::Stop);
    EXPECT_EQ(PlcStateChangedPayload(stateNotification).GetNewState(), PlcState::Running);
}

// Pins the fault that exception texts over some 21 KB made the payload fail
// to become text, and longer ones failed its construction: both are kept as
// far as the format string can name them, the rest cut and marked.
TEST_F(PlcPayloadTest, LongExceptionTextsStillBecomeText)
{
    const std::string extended(30000, 'e');
    const ExceptionInformationPayload payload(ExceptionTypeId::StdException, 0u, "", "", "", "info", String(extended));
    EXPECT_GT(payload.GetAsRawPayloadType().size(), 51u);
    EXPECT_EQ(payload.GetExtendedInformation(), extended);
    EXPECT_NE(payload.ToString().GetStdString().find(extended), std::string::npos);

    const ExceptionInformationPayload huge(ExceptionTypeId::StdException, 0u, "", "", "", String(std::string(100 * 1024, 'i')),
        String(std::string(100 * 1024, 'e')));
    const std::string marker = PayloadText::CutMarker;
    const std::string information = huge.GetInformation().GetStdString();
    const std::string extendedText = huge.GetExtendedInformation().GetStdString();
    EXPECT_EQ(information.substr(information.size() - marker.size()), marker);
    EXPECT_EQ(extendedText.substr(extendedText.size() - marker.size()), marker);
    EXPECT_LT(huge.BuildFormatString().size(), 512u);
    EXPECT_FALSE(huge.ToString().IsEmpty());
}

} // namespace
} // namespace Kiv::System::NmPayload::Tests
