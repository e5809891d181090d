#include "Kiv/System/NmPayload/Services/DataLogger/ExceptionInformationPayload.hpp"
#include "Kiv/System/NmPayload/Services/Redundancy/RedundancyStateChangedPayload.hpp"
#include "Kiv/System/NmPayload/Services/SpnsProxy/SplcRegisterPayloads.hpp"
#include "Kiv/System/NmPayload/Services/SpnsProxy/SpnsProxyProfisafeNotificationPayload.hpp"
#include "Kiv/System/NmPayload/SystemWatchdog/SystemWatchdogStateChangedPayload.hpp"
#include "Kiv/System/NmPayload/Tests/NmPayloadTestSupport.hpp"

#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"

#include <gtest/gtest.h>

namespace Kiv::System::NmPayload::Tests
{
namespace
{

using namespace Kiv::System::NmPayload::Services;
using namespace Kiv::System::NmPayload::SystemWatchdog;
using Kiv::System::Commons::Tests::MessageOf;

using ServicesPayloadTest = NmPayloadTest;

TEST_F(ServicesPayloadTest, ExamplesReproduce)
{
    using SpnsProxy::SpnsProxyProfisafeDiagBit;
    std::vector<PayloadExample> examples;
    examples.push_back({Make<SpnsProxy::SplcLedRegisterChangedPayload>(std::uint16_t{26}, std::uint16_t{27}),
        {"splc led-register changed: 0x1a ==> 0x1b", "26", "27"}, "splc led-register changed: 0x1a ==> 0x1b"});
    examples.push_back({Make<SpnsProxy::SplcStateChangedPayload>(std::make_tuple(std::uint16_t{0}, std::uint16_t{255})),
        {"splc state changed: 0x0 ==> 0xff", "0", "255"}, "splc state changed: 0x0 ==> 0xff"});
    examples.push_back({Make<SpnsProxy::SpnsProxyProfisafeNotificationPayload>(
                            100u, SpnsProxyProfisafeDiagBit::F_ADDR_XXXXX_WD_TIMEOUT, true),
        {"Profisafe-Connection: F-Address:100 Diag-bit:F_ADDR_XXXXX_WD_TIMEOUT Changed to:true ", "100",
            "F_ADDR_XXXXX_WD_TIMEOUT", "true"},
        "Profisafe-Connection: F-Address:100 Diag-bit:F_ADDR_XXXXX_WD_TIMEOUT Changed to:true "});
    examples.push_back({Make<SystemWatchdogStateChangedPayload>(WatchdogStatusInfo::WatchdogOccurred, "allowed"),
        {" system watchdog state changed:  new state: WatchdogOccurred  plc startup is: allowed ", "2", "allowed"},
        " system watchdog state changed:  new state: WatchdogOccurred  plc startup is: allowed "});
    examples.push_back({Make<SystemWatchdogStateChangedPayload>(static_cast<WatchdogStatusInfo>(7), "x"),
        {" system watchdog state changed:  new state: 7  plc startup is: x ", "7", "x"},
        " system watchdog state changed:  new state: 7  plc startup is: x "});
    examples.push_back({Make<Redundancy::RedundancyStateChangedPayload>("role", "primary"),
        {"Redundancy {0} changed to {1}", "role", "primary"}, "Redundancy role changed to primary"});
    examples.push_back({Make<DataLogger::ExceptionInformationPayload>(DataLogger::ExceptionKind::StdException, 3u,
                            "bad_alloc", "Session1", "no memory\nat x", "full"),
        {"Exception Information typeId={0} subTypeId={1} subType={2} sessionName={3} information={5} "
         "extendedInformation={7}",
            "StdException", "3", "bad_alloc", "Session1", "1", "no memory", "1", "full"},
        "Exception Information typeId=StdException subTypeId=3 subType=bad_alloc sessionName=Session1 "
        "information=no memory extendedInformation=full"});
    ExpectExamples(examples);
}

TEST_F(ServicesPayloadTest, ReadBackAndBoundaries)
{
    using SpnsProxy::SpnsProxyProfisafeDiagBit;
    const SpnsProxy::SpnsProxyProfisafeNotificationPayload profisafe(
        100u, SpnsProxyProfisafeDiagBit::F_ADDR_XXXXX_WD_TIMEOUT, true);
    const auto notification = Received(profisafe);
    const SpnsProxy::SpnsProxyProfisafeNotificationPayload received(notification);
    EXPECT_EQ(static_cast<unsigned int>(received.GetLastBit()), 16u);
    EXPECT_EQ(received.GetLastFAddress(), 100u);
    EXPECT_TRUE(received.GetLastBitValue());
    EXPECT_EQ(MessageOf<Kiv::Exception>(
                  [] { SpnsProxy::SpnsProxyProfisafeNotificationPayload(1u, static_cast<SpnsProxyProfisafeDiagBit>(3), true); }),
        "Invalid value for Enum 'Kiv::Enum<Kiv::System::NmPayload::Services::SpnsProxy::SpnsProxyProfisafeDiagBit>' "
        "occurs: 3");

    const SystemWatchdogStateChangedPayload watchdog(static_cast<WatchdogStatusInfo>(7), "x");
    const auto watchdogNotification = Received(watchdog);
    EXPECT_EQ(static_cast<int>(SystemWatchdogStateChangedPayload(watchdogNotification).GetNewState()), 7);
    EXPECT_EQ(watchdog.GetAsRawPayloadType()[1].GetType(), RscType::Uint8);

    const SpnsProxy::SplcLedRegisterChangedPayload led(26, 27);
    const auto ledNotification = Received(led);
    EXPECT_EQ(SpnsProxy::SplcLedRegisterChangedPayload(ledNotification).GetCurrent(), 27);

    const DataLogger::ExceptionInformationPayload logger(DataLogger::ExceptionKind::None, 0u, "", "", "", "");
    EXPECT_EQ(logger.GetAsRawPayloadType().size(), 9u);
    EXPECT_EQ(logger.GetAsRawPayloadType()[1].GetChars(), std::string("None"));
}

// Pins the fault that braces in the watchdog's start-up setting became
// format syntax of the stored text, so its text form was lost.
TEST_F(ServicesPayloadTest, BracesInTheStartupSettingPrintAsBraces)
{
    const SystemWatchdogStateChangedPayload payload(WatchdogStatusInfo::NoWatchdog, "{on}");
    EXPECT_EQ(payload.ToString(), " system watchdog state changed:  new state: NoWatchdog  plc startup is: {on} ");
    EXPECT_EQ(payload.GetPlcStartupAllowedConfigValue(), "{on}");
}

} // namespace
} // namespace Kiv::System::NmPayload::Tests
