// The IPv4 address: parsing and text form.
#include "Kiv/System/Commons/Net/IpAddress.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"

#include <gtest/gtest.h>

#include <string>

namespace
{

using Kiv::String;
using Kiv::System::Commons::Net::IpAddress;

TEST(IpAddressTest, ParsesDottedDecimal)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"192.168.1.10", "192.168.1.10"},
        {"255.255.255.255", "255.255.255.255"},
        {"0.0.0.0", "0.0.0.0"},
        {"010.001.000.009", "10.1.0.9"},
        {"localhost", "127.0.0.1"},
        {"Localhost", "127.0.0.1"},
        {"LOCALHOST", "127.0.0.1"},
        {"249.250.199.1", "249.250.199.1"},
    };
    for (const Case& c : cases)
    {
        IpAddress address;
        ASSERT_TRUE(IpAddress::TryParse(c.text, address)) << c.text;
        EXPECT_EQ(c.expected, address.ToString()) << c.text;
    }
}

TEST(IpAddressTest, RejectsEverythingElseAndLeavesTheResult)
{
    const std::string rejected[] = {"LocalHost", " localhost", "256.1.1.1", "1.2.3", "1.2.3.4.5", "1.2.3.4 ", "a.b.c.d",
        "1..2.3", "0001.2.3.4", "1.2.3.-4", "", "1.2.3.4.", ".1.2.3", std::string("1.2.3.4\0", 8), "localhost5",
        "+1.2.3.4"};
    for (const std::string& text : rejected)
    {
        IpAddress address = IpAddress::Parse("9.8.7.6");
        EXPECT_FALSE(IpAddress::TryParse(String(text), address)) << text;
        EXPECT_EQ("9.8.7.6", address.ToString()) << text;
    }
}

TEST(IpAddressTest, FirstOctetIsTheFirstByteInMemory)
{
    const IpAddress address = IpAddress::Parse("1.2.3.4");
    const std::uint32_t word = address.GetAddress();
    const auto* bytes = reinterpret_cast<const unsigned char*>(&word);
    EXPECT_EQ(1, bytes[0]);
    EXPECT_EQ(4, bytes[3]);
    EXPECT_EQ(0u, IpAddress::Empty.GetAddress());
    EXPECT_EQ("0.0.0.0", IpAddress::Empty.ToString());
}

TEST(IpAddressTest, ParseRaisesForABadText)
{
    try
    {
        IpAddress::Parse("1.2.3.256");
        FAIL() << "no exception";
    }
    catch (const Kiv::System::Commons::ArgumentException& e)
    {
        EXPECT_EQ("Invalid parameter value: 'input' = '1.2.3.256': Invalid IP address", e.GetMessage());
    }
}

TEST(IpAddressTest, LocalhostTexts)
{
    EXPECT_TRUE(IpAddress::IsLocalhostString("localhost"));
    EXPECT_TRUE(IpAddress::IsLocalhostString("LOCALHOST"));
    EXPECT_FALSE(IpAddress::IsLocalhostString("localHost"));
    EXPECT_FALSE(IpAddress::IsLocalhostString("127.0.0.1"));
    EXPECT_EQ("127.0.0.1", IpAddress::localhostAddress);
}

} // namespace
