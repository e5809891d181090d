#include "Kiv/Plc/Commons/Domain/PlcStartKind.hpp"
#include "Kiv/Plc/Commons/Domain/PlcState.hpp"
#include "Kiv/Plc/Commons/Domain/PlcStopReason.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/PreDefinedEvents.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/TaskType.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using Kiv::Plc::Commons::Domain::PlcStartKind;
using Kiv::Plc::Commons::Domain::PlcState;
using Kiv::Plc::Commons::Domain::PlcStopReason;
using Kiv::Plc::Commons::Internal::Esm::PreDefinedEvents;
using Kiv::Plc::Commons::Internal::Esm::TaskType;

namespace
{

template <class E>
std::pair<std::string, bool> Write(E value)
{
    std::ostringstream os;
    os << value;
    return {os.str(), os.fail()};
}

template <class E>
bool Read(const std::string& text, E& value)
{
    std::istringstream is(text);
    is >> value;
    return !is.fail();
}

} // namespace

TEST(PlcStateTest, WritesStatesAndFlags)
{
    const struct
    {
        std::uint32_t value;
        const char* text;
        bool fails;
    } cases[] = {
        {0, "None", false},
        {3, "Running", false},
        {0x40, "Warning", false},
        {0x80, "Error", false},
        {0x82, "Stop|Error", false},
        {0x281, "Ready|Error|FatalError", false},
        {0x20002, "Stop|Hot", false},
        {0x120082, "Stop|Error|Hot|Warm", false},
        {0x20040, "Warning|Hot", false},
        {0x43, "Running|Warning", false},
        {0x80000000, "DcgRealTimeViolation", false},
        {0xE0000000, "DcgFailed|DcgNotPossible|DcgRealTimeViolation", false},
        {0x800, "0x800", true},
        {0x45, "0x45", true},
        {0x400000, "0x400000", true},
    };
    for (const auto& c : cases)
    {
        const auto [text, failed] = Write(static_cast<PlcState>(c.value));
        EXPECT_EQ(c.text, text) << std::hex << c.value;
        EXPECT_EQ(c.fails, failed) << std::hex << c.value;
        if (c.fails)
        {
            EXPECT_THROW(Kiv::GetEnumString(static_cast<PlcState>(c.value)), Kiv::Exception);
        }
        else
        {
            EXPECT_EQ(c.text, Kiv::GetEnumString(static_cast<PlcState>(c.value)).GetStdString());
        }
    }
}

TEST(PlcStateTest, ParsesCombinedValues)
{
    const struct
    {
        const char* text;
        bool parses;
        std::uint32_t value;
    } cases[] = {
        {"Stop |Hot", true, 0x20002},
        {"Running | Warning", true, 0x43},
        {"Running,Warning", true, 0x43},
        {"Warning;Running", true, 0x43},
        {"Ready|Stop", true, 3},
        {"", true, 0},
        {"|,; ;", true, 0},
        {"Stop|hot", false, 0},
        {"Stop|0x800", false, 0},
    };
    for (const auto& c : cases)
    {
        PlcState value = static_cast<PlcState>(0x1234);
        EXPECT_EQ(c.parses, Kiv::TryGetEnumValue(c.text, value)) << c.text;
        EXPECT_EQ(c.parses ? c.value : 0x1234u, static_cast<std::uint32_t>(value)) << c.text;

        if (*c.text == '\0')
        {
            continue; // a stream without a line to read fails as any stream read does
        }
        PlcState streamed = static_cast<PlcState>(0x1234);
        EXPECT_EQ(c.parses, Read(c.text, streamed)) << c.text;
        EXPECT_EQ(c.parses ? c.value : 0x1234u, static_cast<std::uint32_t>(streamed)) << c.text;
    }
}

TEST(PlcStateTest, StreamReadsTakeALineForTheStateAndAWordForTheOthers)
{
    std::istringstream is("Stop | Hot\nRunning\n");
    PlcState state = PlcState::None;
    is >> state;
    EXPECT_EQ(0x20002u, static_cast<std::uint32_t>(state));
    is >> state;
    EXPECT_EQ(PlcState::Running, state);

    std::istringstream words("Warm Cold");
    PlcStartKind kind = PlcStartKind::None;
    words >> kind;
    EXPECT_EQ(PlcStartKind::Warm, kind);
    words >> kind;
    EXPECT_EQ(PlcStartKind::Cold, kind);
}

TEST(PlcStateTest, PlainEnumerationsWriteNamesOrNumbers)
{
    EXPECT_EQ(std::make_pair(std::string("RestoreWarm"), false), Write(PlcStartKind::RestoreWarm));
    EXPECT_EQ(std::make_pair(std::string("5"), true), Write(static_cast<PlcStartKind>(5)));
    EXPECT_THROW(Kiv::GetEnumString(static_cast<PlcStartKind>(5)), Kiv::Exception);
    EXPECT_STREQ("Hot", Kiv::GetEnumString(PlcStartKind::Hot));
    PlcStartKind kind = PlcStartKind::Cold;
    EXPECT_FALSE(Kiv::TryGetEnumValue("warm", kind));
    EXPECT_EQ(PlcStartKind::Cold, kind);

    EXPECT_EQ(std::make_pair(std::string("SystemTerminate"), false), Write(PlcStopReason::SystemTerminate));
    PlcStopReason reason = PlcStopReason::None;
    EXPECT_TRUE(Read("PlcError", reason));
    EXPECT_EQ(PlcStopReason::PlcError, reason);

    EXPECT_EQ(std::make_pair(std::string("5"), true), Write(static_cast<TaskType>(5)));
    TaskType type = TaskType::None;
    EXPECT_FALSE(Read("5", type));
    EXPECT_TRUE(Read("Cyclic", type));
    EXPECT_EQ(TaskType::Cyclic, type);
}

TEST(PlcStateTest, PredefinedEventsReadByTheirFullNames)
{
    PreDefinedEvents event = PreDefinedEvents::None;
    EXPECT_TRUE(Read("Kiv.Plc.Esm.OnStop2", event));
    EXPECT_EQ(PreDefinedEvents::OnStop2, event);
    EXPECT_TRUE(Read("Kiv.Plc.Esm.OnStop", event));
    EXPECT_EQ(PreDefinedEvents::OnStop, event);
    EXPECT_FALSE(Read("OnColdStart", event));
    EXPECT_EQ(PreDefinedEvents::OnStop, event);
    EXPECT_EQ(std::make_pair(std::string("Kiv.Io.Interbus.OnCycleEnd.OnExecuted"), false),
        Write(PreDefinedEvents::InterbusOnCycleEndOnExecuted));
    EXPECT_EQ(std::make_pair(std::string("11"), true), Write(static_cast<PreDefinedEvents>(11)));
}
