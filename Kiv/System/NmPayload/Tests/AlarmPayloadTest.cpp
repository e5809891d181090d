#include "Kiv/System/NmPayload/Alarms/AlarmState.hpp"
#include "Kiv/System/NmPayload/Alarms/Internal/AckConfPayload.hpp"
#include "Kiv/System/NmPayload/Alarms/Internal/AlarmPayload.hpp"
#include "Kiv/System/NmPayload/Tests/NmPayloadTestSupport.hpp"

#include "Kiv/System/Rsc/Services/RscGuid.hpp"

#include <gtest/gtest.h>

namespace Kiv::System::NmPayload::Tests
{
namespace
{

using namespace Kiv::System::NmPayload::Alarms;
using Internal::AckConfPayload;
using Internal::AlarmPayload;
using Field = Nm::Notification::Field;

const DateTime& ChangedAt()
{
    static const DateTime changed = DateTime::GetUtcNow();
    return changed;
}

AlarmState StateWithParameters(int count)
{
    AlarmState state;
    state.AlarmId = "A1";
    state.AlarmType = "Limit";
    state.Message = "Too hot";
    state.ActiveState = true;
    state.Severity = 700;
    state.AlarmChanged = ChangedAt();
    for (int i = 0; i < count; ++i)
    {
        state.UserParameters.push_back({String::Format("p{}", i), Field(std::int32_t{i})});
    }
    return state;
}

using AlarmPayloadTest = NmPayloadTest;

TEST(NormSeverityTest, ClampsTo1To1000)
{
    for (const auto& [in, out] : std::vector<std::pair<std::int16_t, std::int16_t>>{
             {-5, 1}, {0, 1}, {1, 1}, {500, 500}, {1000, 1000}, {1200, 1000}})
    {
        EXPECT_EQ(NormSeverity(in), out) << in;
    }
}

TEST_F(AlarmPayloadTest, ExamplesReproduce)
{
    std::vector<PayloadExample> examples;
    examples.push_back({Make<AckConfPayload>("A1", "seen", "en", "op"),
        {R"(alarm id:"{}", comment:"{}", language:"{}", user:"{}")", "A1", "seen", "en", "op"},
        R"(alarm id:"A1", comment:"seen", language:"en", user:"op")"});
    std::vector<std::string> fields = {R"(alarm id:"{0}", type:"{1}", message:"{2}", active:"{3}", acked:"{4}", )"
                                       R"(confirmed:"{5}", suppressed:"{6}", severity:"{7}", retain:"{8}", )"
                                       R"(comment:"{36}", language:"{37}", user:"{38}")",
        "A1", "Limit", "Too hot", "true", "false", "true", "false", "700", "false"};
    fields.resize(37, "-");
    fields.insert(fields.end(), {"c", "de", "u"});
    examples.push_back({Make<AlarmPayload>("A1", "Limit", "Too hot", true, false, true, false, std::int16_t{700}, false,
                            "c", "de", "u"),
        fields,
        R"(alarm id:"A1", type:"Limit", message:"Too hot", active:"true", acked:"false", confirmed:"true", )"
        R"(suppressed:"false", severity:"700", retain:"false", comment:"c", language:"de", user:"u")"});
    ExpectExamples(examples);
}

TEST_F(AlarmPayloadTest, UserParametersTravelUpToTen)
{
    const AlarmPayload twelve(StateWithParameters(12));
    const auto& fields = twelve.GetAsRawPayloadType();
    ASSERT_EQ(fields.size(), 40u);
    EXPECT_EQ(fields[16].GetValue<std::int16_t>(), 12);
    EXPECT_EQ(std::string(fields[26].GetChars()), "p9");
    EXPECT_EQ(fields[36].GetValue<std::int32_t>(), 9);
    const auto notification = Received(twelve);
    const AlarmState received = AlarmPayload(notification).GetAlarmState();
    ASSERT_EQ(received.UserParameters.size(), 10u);
    EXPECT_EQ(received.UserParameters[3].Name, "p3");
    EXPECT_EQ(received.UserParameters[3].Value.GetValue<std::int32_t>(), 3);
    EXPECT_EQ(received.Severity, 700);
    EXPECT_EQ(received.AlarmChanged.ToBinary(), ChangedAt().ToBinary());

    const AlarmPayload two(StateWithParameters(2));
    for (std::uint32_t i : {19u, 26u, 29u, 36u})
    {
        EXPECT_EQ(two.GetAsRawPayloadType()[i].GetType(), RscType::String) << i;
        EXPECT_EQ(std::string(two.GetAsRawPayloadType()[i].GetChars()), "") << i;
    }
    const auto twoNotification = Received(two);
    EXPECT_EQ(AlarmPayload(twoNotification).GetAlarmState().UserParameters.size(), 2u);
}

TEST_F(AlarmPayloadTest, TwelveValueConstructorLeavesTimesEmpty)
{
    const AlarmPayload payload("A", "T", "M", false, true, true, false, 3, false, "", "", "");
    const auto before = DateTime::GetUtcNow();
    const AlarmState state = payload.GetAlarmState();
    EXPECT_TRUE(state.ActiveStateChanged.IsEmpty());
    EXPECT_TRUE(state.RetainChanged.IsEmpty());
    EXPECT_GE(state.AlarmChanged.ToBinary(), before.ToBinary());
    EXPECT_TRUE(state.UserParameters.empty());
}

// Pins the fault that an alarm parameter of type AnsiString, Guid or an IEC
// time type made the alarm's text form fail, so the notification log lost it.
TEST_F(AlarmPayloadTest, ParametersOfEveryPlainTypeKeepTheTextForm)
{
    AlarmState state = StateWithParameters(0);
    state.UserParameters.push_back({"ansi", Field::CreateString("a", RscType::AnsiString)});
    state.UserParameters.push_back({"guid", Field(Kiv::System::Rsc::Services::RscGuid())});
    state.UserParameters.push_back({"time", Field::CreateIecValue(RscType::IecTime64, 5)});
    state.UserParameters.push_back({"date", Field::CreateIecValue(RscType::IecDateTime64, 6)});
    const AlarmPayload payload(state);
    EXPECT_EQ(payload.ToString().GetStdString().substr(0, 14), "alarm id:\"A1\",");
    const auto notification = Received(payload);
    EXPECT_EQ(AlarmPayload(notification).GetUserParameterValue(2).GetType(), RscType::IecTime64);
}

} // namespace
} // namespace Kiv::System::NmPayload::Tests
