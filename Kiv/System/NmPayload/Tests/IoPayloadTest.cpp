#include "Kiv/System/NmPayload/Io/Interbus/PcpErrorPayload.hpp"
#include "Kiv/System/NmPayload/Io/Interbus/ServiceErrorPayload.hpp"
#include "Kiv/System/NmPayload/Io/Interbus/StatePayload.hpp"
#include "Kiv/System/NmPayload/Io/Korvex/KorvDeviceDiagPayload.hpp"
#include "Kiv/System/NmPayload/Io/Korvex/KorvPdiErrorPayload.hpp"
#include "Kiv/System/NmPayload/Io/Korvex/KorvServiceErrorPayload.hpp"
#include "Kiv/System/NmPayload/Io/Korvex/KorvStatePayload.hpp"
#include "Kiv/System/NmPayload/Tests/NmPayloadTestSupport.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"

#include <gtest/gtest.h>

namespace Kiv::System::NmPayload::Tests
{
namespace
{

using namespace Kiv::System::NmPayload::Io;
using Kiv::System::Commons::Tests::MessageOf;

using IoPayloadTest = NmPayloadTest;

// The finished texts of the bus payloads: field 0 is the text and its text form.
TEST_F(IoPayloadTest, LocalBusTextsReproduce)
{
    using Korvex::KorvDeviceDiagPayload;
    using Korvex::KorvStatePayload;
    struct Case
    {
        std::unique_ptr<Nm::IPayload> payload;
        std::string text;
    };
    std::vector<Case> cases;
    cases.push_back({Make<KorvDeviceDiagPayload>(std::uint16_t{3}, std::uint8_t{0x81}, std::uint16_t{7},
                         std::uint16_t{0x0012}, 0u, std::uint8_t{0}, std::uint8_t{3}, String(), String()),
        "Korvex Slot 3: Inactive Error: ErrorCode=0x0012 at Channel=3"});
    cases.push_back({Make<KorvDeviceDiagPayload>(std::uint16_t{3}, std::uint8_t{0x01}, std::uint16_t{7},
                         std::uint16_t{0xABCD}, 0x10u, std::uint8_t{2}, std::uint8_t{255}, String("FG1"),
                         String("Overload")),
        "Korvex Slot 3: Active Error: ErrorCode=0xabcd, AddValue=0x00000010 at SubModulNo=2, FunctionGroup=FG1\n"
        "Overload"});
    cases.push_back({Make<KorvDeviceDiagPayload>(std::uint16_t{1}, std::uint8_t{0x83}, std::uint16_t{0},
                         std::uint16_t{1}, 0u, std::uint8_t{0}, std::uint8_t{0}, String("G"), String()),
        "Korvex Slot 1: Information: ErrorCode=0x0001 at FunctionGroup=G"});
    cases.push_back({Make<KorvDeviceDiagPayload>(std::uint16_t{1}, std::uint8_t{0x05}, std::uint16_t{0},
                         std::uint16_t{1}, 0u, std::uint8_t{0}, std::uint8_t{0}, String(), String()),
        "Korvex Slot 1: Received unknown prio 0x05: ErrorCode=0x0001"});
    cases.push_back({Make<KorvStatePayload>(std::uint16_t{0x0020}, std::uint16_t{0}, std::uint16_t{0}),
        "Korvex State changed: RUN (0x0020)"});
    cases.push_back({Make<KorvStatePayload>(std::uint16_t{0x00E4}, std::uint16_t{0}, std::uint16_t{0}),
        "Korvex State changed: RUN BUS FAIL (0x00e4)"});
    cases.push_back({Make<KorvStatePayload>(std::uint16_t{0x000C}, std::uint16_t{0}, std::uint16_t{0}),
        "Korvex State changed:  CTRL FAIL (0x000c)"});
    cases.push_back({Make<KorvStatePayload>(std::uint16_t{0}, std::uint16_t{0}, std::uint16_t{0}),
        "Korvex State changed:  (0x0000)"});
    cases.push_back({Make<KorvStatePayload>(std::make_tuple(std::uint16_t{0x0020}, std::uint16_t{0x0A00}, std::uint16_t{0})),
        "Korvex State changed: RUN (0x0020), ErrorCode=0x0a00, AddInfo=0x0000"});
    cases.push_back({Make<Korvex::KorvPdiErrorPayload>(std::uint16_t{2}, std::uint8_t{0}, std::uint16_t{0x0080},
                         std::uint8_t{1}, std::uint16_t{1}, std::uint16_t{0}),
        "Korvex Parameterization Slot 2: Write return ErrorCode=0x0001, AddInfo=0x0000 with Index=0x0080, "
        "Subindex=0x01"});
    cases.push_back({Make<Korvex::KorvServiceErrorPayload>(std::uint16_t{0x0711}, std::uint16_t{2}, std::uint16_t{3}),
        "Korvex Configuration: Service 0x0711 return with ErrorCode=0x0002, AddInfo=0x0003"});
    cases.push_back({Make<Interbus::StatePayload>(std::uint16_t{0x00E0}, std::uint16_t{0}, std::uint16_t{0}),
        "Interbus State changed: RUN (0x00e0)"});
    cases.push_back({Make<Interbus::StatePayload>(std::uint16_t{0x00E4}, std::uint16_t{0x0203}, std::uint16_t{0x0C10}),
        "Interbus State changed: RUN BUS FAIL (0x00e4), RBUS 2.3, ErrorCode=0x0c10"});
    cases.push_back({Make<Interbus::StatePayload>(std::uint16_t{0x00E4}, std::uint16_t{0x0283}, std::uint16_t{0x0DC0}),
        "Interbus State changed: RUN BUS FAIL (0x00e4), OUT2 2.0, ErrorCode=0x0dc0"});
    cases.push_back({Make<Interbus::StatePayload>(std::uint16_t{0x0004}, std::uint16_t{0x0A51}, std::uint16_t{0}),
        "Interbus State changed:  BUS FAIL (0x0004), BUS ErrorCode=0x0a51"});
    cases.push_back({Make<Interbus::StatePayload>(std::uint16_t{0x0002}, std::uint16_t{0x0305}, std::uint16_t{0x0B00}),
        "Interbus State changed:  PF (0x0002), DEV 3.5, ErrorCode=0x0b00"});
    cases.push_back({Make<Interbus::StatePayload>(std::uint16_t{0x0030}, std::uint16_t{0}, std::uint16_t{0}),
        "Interbus State changed: RUN DETECT (0x0030)"});
    cases.push_back({Make<Interbus::StatePayload>(std::uint16_t{0x0018}, std::uint16_t{0}, std::uint16_t{0}),
        "Interbus State changed:  DETECT CTRL FAIL (0x0018)"});
    cases.push_back({Make<Interbus::StatePayload>(std::uint16_t{0x2000}, std::uint16_t{0}, std::uint16_t{0}),
        "Interbus State changed:  WARN (0x2000)"});
    cases.push_back({Make<Interbus::PcpErrorPayload>(std::uint16_t{0x0081}, std::uint8_t{2}, std::uint16_t{0},
                         std::uint8_t{5}, std::uint16_t{0x0605}, std::uint16_t{0}),
        "Interbus Parameterization CR 2: Service 0x0081 return ErrorCode=0x0605, AddInfo=0x0000"});
    cases.push_back({Make<Interbus::PcpErrorPayload>(std::uint16_t{0x0081}, std::uint8_t{2}, std::uint16_t{0x1000},
                         std::uint8_t{5}, std::uint16_t{0x0605}, std::uint16_t{0}),
        "Interbus Parameterization CR 2: Service 0x0081 return ErrorCode=0x0605, AddInfo=0x0000 with Index=0x1000, "
        "Subindex=0x05"});
    cases.push_back({Make<Interbus::ServiceErrorPayload>(std::uint16_t{0x0750}, std::uint16_t{1}, std::uint16_t{2}),
        "Interbus Configuration: Service 0x0750 return with ErrorCode=0x0001, AddInfo=0x0002"});
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.payload->GetAsRawPayloadType().at(0).GetChars(), c.text);
        EXPECT_EQ(c.payload->ToString().GetStdString(), c.text);
    }
    EXPECT_EQ(Interbus::StatePayload::DecodeErrorType(0x1234), "BUS");
    EXPECT_EQ(Interbus::StatePayload::IbParaToString(0x0006, 0x0203, 0x0C10), ", RBUS 2.3, ErrorCode=0x0c10");
}

// Pins the fault that braces in a device's texts were read as placeholders
// of the stored format string, so the text was lost or garbled.
TEST_F(IoPayloadTest, BracesInDeviceTextsPrintAsBraces)
{
    const Korvex::KorvDeviceDiagPayload payload(1, 0x01, 0, 2, 0, 0, 0, "G{1}", "bad {0} value {}}");
    EXPECT_EQ(payload.ToString(), "Korvex Slot 1: Active Error: ErrorCode=0x0002 at FunctionGroup=G{1}\nbad {0} value {}}");
    const auto notification = Received(payload);
    const Korvex::KorvDeviceDiagPayload received(notification);
    EXPECT_EQ(received.GetFuncGroup(), "G{1}");
    EXPECT_EQ(received.GetErrText(), "bad {0} value {}}");
    EXPECT_EQ(Nm::GenericPayload(notification).ToString(), payload.ToString());
}

TEST_F(IoPayloadTest, ReadBackAndLimits)
{
    const Korvex::KorvDeviceDiagPayload payload(9, 0x82, 11, 0x1234, 0xFFFFFFFF, 4, 200, "F", "E");
    const auto notification = Received(payload);
    const Korvex::KorvDeviceDiagPayload received(notification);
    EXPECT_EQ(received.GetSlot(), 9);
    EXPECT_EQ(received.GetPrio(), 0x82);
    EXPECT_EQ(received.GetConsNo(), 11);
    EXPECT_EQ(received.GetErrorCode(), 0x1234);
    EXPECT_EQ(received.GetAddValue(), 0xFFFFFFFFu);
    EXPECT_EQ(received.GetSubModNo(), 4);
    EXPECT_EQ(received.GetChannel(), 200);
    EXPECT_EQ(received.GetAsRawPayloadType().at(2).GetType(), RscType::Uint8);

    const Interbus::StatePayload state(0x00E4, 0x0203, 0x0C10);
    const auto stateNotification = Received(state);
    EXPECT_EQ(Interbus::StatePayload(stateNotification).GetAddInfo(), 0x0C10);

    EXPECT_EQ(MessageOf<Commons::ArgumentException>([] {
        Korvex::KorvDeviceDiagPayload(1, 1, 0, 0, 0, 0, 0, String(std::string(300, 'f')), String(std::string(300, 'e')));
    }).substr(0, 42),
        "Cannot copy string: argument string length");
}

} // namespace
} // namespace Kiv::System::NmPayload::Tests
