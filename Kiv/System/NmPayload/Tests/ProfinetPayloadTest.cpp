#include "Kiv/System/NmPayload/Io/ProfinetStack/AlarmPayload.hpp"
#include "Kiv/System/NmPayload/Io/ProfinetStack/AlarmPayload2.hpp"
#include "Kiv/System/NmPayload/Io/ProfinetStack/DcpSignalPayload.hpp"
#include "Kiv/System/NmPayload/Io/ProfinetStack/InterfaceAddressPayload.hpp"
#include "Kiv/System/NmPayload/Io/ProfinetStack/MessageWithStationNamePayload.hpp"
#include "Kiv/System/NmPayload/Io/ProfinetStack/PnStationStatePayload.hpp"
#include "Kiv/System/NmPayload/Tests/NmPayloadTestSupport.hpp"

#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"

#include <gtest/gtest.h>

namespace Kiv::System::NmPayload::Tests
{
namespace
{

using namespace Kiv::System::NmPayload::Io::ProfinetStack;
using Kiv::System::Commons::Tests::MessageOf;

using ProfinetPayloadTest = NmPayloadTest;

TEST_F(ProfinetPayloadTest, ExamplesReproduce)
{
    std::vector<PayloadExample> examples;
    examples.push_back({Make<PnStationStatePayload>("Kiv.Io.PnC", PnStationType::Controller, true, false),
        {"Led state changed: {} ({}), BF=On, SF=Off", "Kiv.Io.PnC", "Controller", "true", "false"},
        "Led state changed: Kiv.Io.PnC (Controller), BF=On, SF=Off"});
    examples.push_back({Make<PnStationStatePayload>(std::make_tuple("Kiv.Io.PnC", PnStationType::Controller, false, true)),
        {"Led state changed: {} ({}), BF=Off, SF=On", "Kiv.Io.PnC", "Controller", "false", "true"},
        "Led state changed: Kiv.Io.PnC (Controller), BF=Off, SF=On"});
    examples.push_back({Make<DcpSignalPayload>(true, "Kiv.Io.PnD", PnStationType::Device),
        {"DCP signal: {1} ({2}), Enabled={0}", "true", "Kiv.Io.PnD", "Device"}, "DCP signal: Kiv.Io.PnD (Device), Enabled=true"});
    examples.push_back({Make<InterfaceAddressPayload>("192.168.1.2", "255.255.255.0", "192.168.1.1", false),
        {"Interface address changed to: IP={} Netmask={} Gateway={} IsVolatile={}", "192.168.1.2", "255.255.255.0",
            "192.168.1.1", "false"},
        "Interface address changed to: IP=192.168.1.2 Netmask=255.255.255.0 Gateway=192.168.1.1 IsVolatile=false"});
    examples.push_back({Make<MessageWithStationNamePayload>("The station name is set to: {}", "plc-1"),
        {"The station name is set to: {}", "plc-1"}, "The station name is set to: plc-1"});
    examples.push_back({Make<AlarmPayload>("Diagnosis", "dev1", std::uint16_t{1}, std::uint16_t{2}, 3u, 4u,
                            std::uint16_t{5}, true, false, true, false, "short circuit"),
        {"Alarm received: alarm type={}, device={}, slot={}.{}, module={}.{}, sequenceNumber={}, IsChannelDiagnosis={}, "
         "IsManufacturerSpecificDiagnosis={}, IsSubModuleDiagnosisState={}, IsArDiagnosisState={}: {}",
            "Diagnosis", "dev1", "1", "2", "3", "4", "5", "true", "false", "true", "false", "short circuit"},
        "Alarm received: alarm type=Diagnosis, device=dev1, slot=1.2, module=3.4, sequenceNumber=5, "
        "IsChannelDiagnosis=true, IsManufacturerSpecificDiagnosis=false, IsSubModuleDiagnosisState=true, "
        "IsArDiagnosisState=false: short circuit"});
    examples.push_back({Make<AlarmPayload2>("dev2", 0u, true, std::uint16_t{1}, "Diagnosis", std::uint16_t{1},
                            std::uint16_t{0x8000}, 10u, 11u, std::uint16_t{12}, false, false, false, true,
                            std::uint16_t{0x8000}, "ChannelDiagnosis", "info"),
        {"Alarm received: device={0}, api={1}, highPriority={2}, alarm type={4}, slot={5}.{6}, module={7}.{8}, "
         "sequenceNumber={9}, IsChannelDiagnosis={10}, IsManufacturerSpecificDiagnosis={11}, "
         "IsSubModuleDiagnosisState={12}, IsArDiagnosisState={13}, UserDataStructure {15}: {16}",
            "dev2", "0", "true", "1", "Diagnosis", "1", "32768", "10", "11", "12", "false", "false", "false", "true",
            "32768", "ChannelDiagnosis", "info"},
        "Alarm received: device=dev2, api=0, highPriority=true, alarm type=Diagnosis, slot=1.32768, module=10.11, "
        "sequenceNumber=12, IsChannelDiagnosis=false, IsManufacturerSpecificDiagnosis=false, "
        "IsSubModuleDiagnosisState=false, IsArDiagnosisState=true, UserDataStructure ChannelDiagnosis: info"});
    ExpectExamples(examples);
}

TEST_F(ProfinetPayloadTest, StationTypeBoundaries)
{
    EXPECT_EQ(MessageOf<Kiv::Exception>([] { PnStationStatePayload("c", static_cast<PnStationType>(2), true, true); }),
        "Invalid value for Enum 'Kiv::Enum<Kiv::System::NmPayload::Io::ProfinetStack::PnStationType>' occurs: 2");
    EXPECT_EQ(MessageOf<Kiv::Exception>([] { DcpSignalPayload(true, "c", static_cast<PnStationType>(2)); }),
        "Invalid value for Enum 'Kiv::Enum<Kiv::System::NmPayload::Io::ProfinetStack::PnStationType>' occurs: 2");
    using Field = Nm::Notification::Field;
    const auto lower = Received(
        PnStationStatePayload::GetPayloadTypeId(), {Field("f"), Field("c"), Field("controller"), Field(true), Field(true)});
    EXPECT_EQ(MessageOf<Kiv::Exception>([&] { (void)PnStationStatePayload(lower).GetStationType(); }),
        "Invalid string for Enum 'Kiv::Enum<Kiv::System::NmPayload::Io::ProfinetStack::PnStationType>' occurs: "
        "controller");
    const PnStationStatePayload state("Kiv.Io.PnD", PnStationType::Device, true, false);
    const auto notification = Received(state);
    const PnStationStatePayload received(notification);
    EXPECT_EQ(received.GetStationType(), PnStationType::Device);
    EXPECT_TRUE(received.GetBfLed());
    EXPECT_FALSE(received.GetSfLed());
    EXPECT_EQ(received.LedStateToString(true), "On");
}

} // namespace
} // namespace Kiv::System::NmPayload::Tests
