// The core library's network-interface information over the real loopback
// interface.
#include "Kiv/System/Commons/Net/NetworkInterfaceInfo.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"

#include <gtest/gtest.h>

#include <string>

namespace
{

using Kiv::String;
using Kiv::System::Commons::Net::IpAddress;
using Kiv::System::Commons::Net::NetworkInterfaceInfo;

using NetInterfaceInfoTest = Kiv::System::Commons::Diagnostics::Logging::Tests::LoggingTest;

TEST_F(NetInterfaceInfoTest, TheLoopbackInterface)
{
    const NetworkInterfaceInfo info = NetworkInterfaceInfo::Create("lo");
    EXPECT_EQ("lo", info.GetInterfaceName());
    EXPECT_EQ("127.0.0.1", info.GetIpAddress().ToString());
    EXPECT_EQ("255.0.0.0", info.GetSubnetMask().ToString());
    EXPECT_EQ("00:00:00:00:00:00", info.GetMacAddress());
    EXPECT_EQ(IpAddress::Parse("127.0.0.1").GetAddress(), info.GetIpAddress().GetAddress());
}

TEST_F(NetInterfaceInfoTest, AnUnknownInterfaceIsAnArgumentError)
{
    // Braces in the name stay text: the reason is not used as a format.
    for (const std::string name : {"kivnosuch0", "kiv{0}{}x"})
    {
        try
        {
            (void)NetworkInterfaceInfo::Create(String(name));
            ADD_FAILURE() << name;
        }
        catch (const Kiv::System::Commons::ArgumentException& e)
        {
            EXPECT_EQ("Network interface '" + name + "' could not be found. ", e.GetMessage());
        }
    }
}

TEST_F(NetInterfaceInfoTest, TryCreateReplacesOnlyOnSuccess)
{
    NetworkInterfaceInfo info;
    String error("untouched");
    ASSERT_TRUE(NetworkInterfaceInfo::TryCreate("lo", error, info));
    EXPECT_EQ("untouched", error);
    EXPECT_FALSE(NetworkInterfaceInfo::TryCreate("kivnosuch1", error, info));
    EXPECT_EQ("Network interface 'kivnosuch1' could not be found. ", error);
    EXPECT_EQ("lo", info.GetInterfaceName());
    EXPECT_EQ("127.0.0.1", info.GetIpAddress().ToString());
    EXPECT_FALSE(NetworkInterfaceInfo::TryCreate("kivnosuch2", info));
    EXPECT_TRUE(NetworkInterfaceInfo::TryCreate("lo", info));

    NetworkInterfaceInfo moved = std::move(info);
    EXPECT_EQ("lo", moved.GetInterfaceName());
}

// The getters of an object that describes no interface read through a null
// service.
TEST_F(NetInterfaceInfoTest, AnEmptyObjectRefusesItsGetters)
{
    const NetworkInterfaceInfo info;
    EXPECT_THROW(info.GetInterfaceName(), Kiv::System::Commons::InvalidOperationException);
    EXPECT_THROW(info.GetIpAddress(), Kiv::System::Commons::InvalidOperationException);
    EXPECT_THROW(info.GetSubnetMask(), Kiv::System::Commons::InvalidOperationException);
    EXPECT_THROW(info.GetMacAddress(), Kiv::System::Commons::InvalidOperationException);
}

} // namespace
