#include "Kiv/System/NmPayload/Device/EthernetLinkStatePayload.hpp"
#include "Kiv/System/NmPayload/Device/NetworkConfigurationChangedPayload.hpp"
#include "Kiv/System/NmPayload/Device/NtpConfigurationChangedPayload.hpp"
#include "Kiv/System/NmPayload/Device/PciDeviceStatePayload.hpp"
#include "Kiv/System/NmPayload/Device/PowerSupplyStatusPayload.hpp"
#include "Kiv/System/NmPayload/Device/SdCardStateChangedPayload.hpp"
#include "Kiv/System/NmPayload/Device/UserPartitionUsagePayload.hpp"
#include "Kiv/System/NmPayload/Tests/NmPayloadTestSupport.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Kiv::System::NmPayload::Tests
{
namespace
{

using namespace Kiv::System::NmPayload::Device;
using Kiv::System::Commons::Tests::MessageOf;

using DevicePayloadTest = NmPayloadTest;

TEST_F(DevicePayloadTest, ExamplesReproduce)
{
    std::vector<PayloadExample> examples;
    examples.push_back({Make<EthernetLinkStatePayload>(1u, 2u, EthernetLinkState::Up),
        {"Link state changed: interface {}, port {}, status: {}", "1", "2", "Up"},
        "Link state changed: interface 1, port 2, status: Up"});
    examples.push_back({Make<NetworkConfigurationChangedPayload>(std::make_tuple(3u, "IpAddress", "10.0.0.2", true)),
        {"Configuration of network interface {0} changed: {1} = {2}", "3", "IpAddress", "10.0.0.2"},
        "Configuration of network interface 3 changed: IpAddress = 10.0.0.2"});
    examples.push_back({Make<NetworkConfigurationChangedPayload>(3u, "Netmask", "x", false),
        {"Configuration of network interface {0} failed: {1} = {2}", "3", "Netmask", "x"},
        "Configuration of network interface 3 failed: Netmask = x"});
    examples.push_back({Make<NtpConfigurationChangedPayload>("Server", "ntp1", true),
        {"Update NTP nameservers: {0} = {1}", "Server", "ntp1"}, "Update NTP nameservers: Server = ntp1"});
    examples.push_back({Make<NtpConfigurationChangedPayload>(std::make_tuple("Server", "ntp1", false)),
        {"Configuring NTP nameservers failed: {0} = {1}", "Server", "ntp1"},
        "Configuring NTP nameservers failed: Server = ntp1"});
    examples.push_back({Make<PciDeviceStatePayload>(PciDeviceState::Diagnosis),
        {"Extension device status: {}", "Diagnosis"}, "Extension device status: Diagnosis"});
    examples.push_back({Make<PowerSupplyStatusPayload>(PowerSupplySource::X2, PowerSupplyStatus::Off),
        {"Status of power supply {0} changed to {1}", "X2", "Off"}, "Status of power supply X2 changed to Off"});
    examples.push_back({Make<SdCardStateChangedPayload>(1u, false),
        {"sd card state changed: sdCardId {}, state {}", "1", "false"}, "sd card state changed: sdCardId 1, state false"});
    examples.push_back({Make<UserPartitionUsagePayload>(true, std::uint16_t{91}),
        {"Filesystem usage critical: {1}%", "true", "91"}, "Filesystem usage critical: 91%"});
    examples.push_back({Make<UserPartitionUsagePayload>(std::make_tuple(false, std::uint16_t{42})),
        {"Filesystem usage no longer critical: {1}%", "false", "42"}, "Filesystem usage no longer critical: 42%"});
    ExpectExamples(examples);
}

TEST_F(DevicePayloadTest, ReadBackAndEnumBoundaries)
{
    const EthernetLinkStatePayload none(4u, 5u, EthernetLinkState::None);
    const auto notification = Received(none);
    const EthernetLinkStatePayload received(notification);
    EXPECT_EQ(received.GetState(), EthernetLinkState::None);
    EXPECT_EQ(static_cast<int>(received.GetState()), 255);
    EXPECT_EQ(received.GetInterface(), 4u);
    EXPECT_EQ(received.GetPort(), 5u);

    const NetworkConfigurationChangedPayload network(7u, "Gateway", "10.0.0.1", false);
    const auto networkNotification = Received(network);
    const NetworkConfigurationChangedPayload networkReceived(networkNotification);
    EXPECT_EQ(networkReceived.GetValued(), networkReceived.GetValue());
    EXPECT_EQ(networkReceived.GetDeviceId(), 7u);
    EXPECT_EQ(network.GetAsRawPayloadType().size(), 4u);

    const PowerSupplyStatusPayload power(PowerSupplySource::X1, PowerSupplyStatus::On);
    const auto powerNotification = Received(power);
    EXPECT_EQ(PowerSupplyStatusPayload(powerNotification).GetSource(), PowerSupplySource::X1);
    EXPECT_EQ(PowerSupplyStatusPayload(powerNotification).GetStatus(), PowerSupplyStatus::On);
    const UserPartitionUsagePayload usage(true, 91);
    const auto usageNotification = Received(usage);
    EXPECT_TRUE(UserPartitionUsagePayload(usageNotification).GetWarning());
    EXPECT_EQ(UserPartitionUsagePayload(usageNotification).GetUsagePercent(), 91);
    const SdCardStateChangedPayload card(1u, true);
    const auto cardNotification = Received(card);
    EXPECT_TRUE(SdCardStateChangedPayload(cardNotification).GetState());
    const PciDeviceStatePayload pci(PciDeviceState::Error);
    const auto pciNotification = Received(pci);
    EXPECT_EQ(PciDeviceStatePayload(pciNotification).GetState(), PciDeviceState::Error);

    EXPECT_EQ(MessageOf<Kiv::Exception>([] { PciDeviceStatePayload(static_cast<PciDeviceState>(0)); }),
        "Invalid value for Enum 'Kiv::Enum<Kiv::System::NmPayload::Device::PciDeviceState>' occurs: 0");
    EXPECT_EQ(MessageOf<Commons::ArgumentException>(
                  [] { NtpConfigurationChangedPayload(String(std::string(512, 'p')), "v", true); }),
        "Cannot copy string: argument string length 512 exceeds MaxStringSize 512");
    EXPECT_EQ(GetEnumString(EthernetLinkState::Up), std::string("Up"));
    EthernetLinkState state{};
    EXPECT_TRUE(TryGetEnumValue("None", state));
    EXPECT_EQ(state, EthernetLinkState::None);
    EXPECT_THROW((NetworkConfigurationChangedPayload(std::make_tuple(1u, nullptr, "v", true))), std::logic_error);
}

} // namespace
} // namespace Kiv::System::NmPayload::Tests
