#include "Kiv/Plc/Commons/Domain/DcgResult.hpp"
#include "Kiv/Plc/Commons/Domain/PlcConditionProviderBase.hpp"
#include "Kiv/Plc/Commons/Internal/Domain/PlcAction.hpp"
#include "Kiv/Plc/Commons/Tests/MetaWireTestSupport.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace Kiv::Plc::Commons::Tests
{

using namespace Kiv::Plc::Commons::Domain;
using Kiv::Plc::Commons::Internal::Domain::PlcAction;
using Kiv::Plc::Commons::Services::Internal::DelayTimeoutBehaviour;
using Kiv::Plc::Commons::Services::Internal::PlcOperationConstraint;

TEST(DcgResultTest, FactoriesSetTypeAndMessage)
{
    EXPECT_EQ(DcgResultType::None, DcgResult::CreateEmpty().GetResultType());
    EXPECT_EQ("", DcgResult::CreateEmpty().GetMessage());
    EXPECT_EQ(DcgResultType::Success, DcgResult::CreateSuccess().GetResultType());
    const DcgResult refused = DcgResult::CreateRefused("x");
    EXPECT_EQ(DcgResultType::Refused, refused.GetResultType());
    EXPECT_EQ("x", refused.GetMessage());
    EXPECT_EQ(2u, DcgResult::GetFieldCount());
}

TEST(DcgResultTest, LongRefusalKeeps511BytesAndSurvivesTheWire)
{
    const DcgResult refused = DcgResult::CreateRefused(String(std::string(600, 'r')));
    EXPECT_EQ(std::string(511, 'r'), refused.GetMessage().GetStdString());
    for (const bool tagging : {true, false})
    {
        const DcgResult back = RoundTrip(refused, tagging);
        EXPECT_EQ(DcgResultType::Refused, back.GetResultType());
        EXPECT_EQ(refused.GetMessage(), back.GetMessage());
    }
}

// Pins the cut that tore a two-byte character at byte 511 and sent invalid UTF-8.
TEST(DcgResultTest, CutKeepsWholeCharacters)
{
    const std::string text = std::string(510, 'a') + "\xC3\xA4" + "tail"; // "ä" spans bytes 510 and 511
    const DcgResult refused = DcgResult::CreateRefused(String(text));
    EXPECT_EQ(std::string(510, 'a'), refused.GetMessage().GetStdString());
    const DcgResult exact = DcgResult::CreateRefused(String(std::string(509, 'a') + "\xC3\xA4"));
    EXPECT_EQ(511u, exact.GetMessage().size());
}

// Pins the neutral answers that left out arguments as the caller had them, so
// an uninitialised start kind could travel back and turn a warm start cold.
TEST(DcgResultTest, BaseConditionProviderAnswersNeutrallyAndSetsItsOutArguments)
{
    PlcConditionProviderBase provider;
    EXPECT_EQ(PlcOperationConstraint::None, provider.GetPlcOperationConstraints());
    bool fatal = true;
    IPlcConditionProvider::Reason reason("stale");
    EXPECT_FALSE(provider.ShouldBlockPlcLoad(fatal, reason));
    EXPECT_FALSE(fatal);
    EXPECT_TRUE(reason.IsEmpty());

    PlcStartKind kind = PlcStartKind::Cold;
    fatal = true;
    reason = "stale";
    EXPECT_FALSE(provider.ShouldSuspendPlcStart(fatal, kind, reason));
    EXPECT_EQ(PlcStartKind::None, kind);
    EXPECT_FALSE(fatal);
    EXPECT_TRUE(reason.IsEmpty());

    std::uint32_t timeout = 77;
    DelayTimeoutBehaviour behaviour = DelayTimeoutBehaviour::Suspend;
    reason = "stale";
    EXPECT_FALSE(provider.ShouldDelayPlcStart(timeout, behaviour, reason));
    EXPECT_EQ(0u, timeout);
    EXPECT_EQ(DelayTimeoutBehaviour::None, behaviour);
    EXPECT_TRUE(reason.IsEmpty());

    EXPECT_TRUE(provider.IsPlcStartDelayContinuing(false));
    EXPECT_TRUE(provider.IsPlcStartDelayContinuing(true));
}

TEST(DcgResultTest, EnumerationsHaveTheirNames)
{
    std::ostringstream os;
    os << static_cast<PlcOperationConstraint>(6) << ' ' << DcgResultType::Refused << ' ' << PlcAction::InitExceptionTask
       << ' ' << DelayTimeoutBehaviour::Continue;
    EXPECT_EQ("SuspendPlcStart|DelayPlcStart Refused InitExceptionTask Continue", os.str());
    PlcOperationConstraint constraint = PlcOperationConstraint::None;
    EXPECT_TRUE(Kiv::TryGetEnumValue("BlockPlcLoad|DelayPlcStart", constraint));
    EXPECT_EQ(5u, static_cast<std::uint32_t>(constraint));
}

} // namespace Kiv::Plc::Commons::Tests
