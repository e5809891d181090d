// The hardware address: parsing, text form, byte access.
#include "Kiv/System/Commons/Net/MacAddress.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"

#include <gtest/gtest.h>

#include <string>

namespace
{

using Kiv::String;
using Kiv::System::Commons::Net::MacAddress;

const MacAddress::Data sample{0x00, 0xA0, 0x45, 0x12, 0x3B, 0xFF};

TEST(MacAddressTest, ParsesEitherSeparatorAndEitherCase)
{
    const std::string accepted[] = {"00:A0:45:12:3B:FF", "00-a0-45-12-3b-ff", "00:A0-45:12-3B:FF", "00:a0:45:12:3B:fF",
        std::string("00:A0:45:12:3B:FF\0junk", 22)};
    for (const std::string& text : accepted)
    {
        MacAddress address;
        ASSERT_TRUE(MacAddress::TryParse(String(text), address)) << text;
        EXPECT_EQ(MacAddress(sample), address) << text;
        EXPECT_EQ("00:A0:45:12:3B:FF", address.ToString()) << text;
    }
}

TEST(MacAddressTest, RejectsEverythingElseAndLeavesTheResult)
{
    const std::string rejected[] = {"0:a0:45:12:3b:ff", "00a045123bff", "00:A0:45:12:3B", "00:A0:45:12:3B:FF:",
        "00:A0:45:12:3B:FF ", " 00:A0:45:12:3B:FF", "00:A0:45:12:3B:FG", "00.A0.45.12.3B.FF", "00::A0:45:12:3B:F",
        "", "000:A0:45:12:3B:F", "+0:A0:45:12:3B:FF", std::string("00:A0:45\0:12:3B:FF", 18)};
    const MacAddress before(MacAddress::Data{1, 2, 3, 4, 5, 6});
    for (const std::string& text : rejected)
    {
        MacAddress address = before;
        EXPECT_FALSE(MacAddress::TryParse(String(text), address)) << text;
        EXPECT_EQ(before, address) << text;
    }
}

TEST(MacAddressTest, ParseRaisesForABadText)
{
    EXPECT_EQ(MacAddress(sample), MacAddress::Parse("00-A0-45-12-3B-FF"));
    try
    {
        MacAddress::Parse("00a045123bff");
        FAIL() << "no exception";
    }
    catch (const Kiv::System::Commons::ArgumentException& e)
    {
        EXPECT_EQ("Invalid parameter value: 'input' = '00a045123bff': Invalid MAC address format", e.GetMessage());
    }
}

TEST(MacAddressTest, ByteAccessStopsAtTheSixthByte)
{
    MacAddress address(sample);
    EXPECT_EQ(0xFF, address[5]);
    address[5] = 0x0A;
    const MacAddress& constant = address;
    EXPECT_EQ(0x0A, constant[5]);
    EXPECT_EQ("00:A0:45:12:3B:0A", address.ToString());
    for (const unsigned index : {6u, 7u, 4294967295u})
    {
        try
        {
            (void)constant[index];
            FAIL() << index;
        }
        catch (const Kiv::System::Commons::ArgumentOutOfRangeException& e)
        {
            EXPECT_EQ("Parameter is out of range: 'index' = '" + std::to_string(index) + "'", e.GetMessage());
        }
        EXPECT_THROW(address[index] = 1, Kiv::System::Commons::ArgumentOutOfRangeException);
    }
}

TEST(MacAddressTest, ClearAndCompare)
{
    MacAddress address(sample);
    EXPECT_EQ(sample, address.GetData());
    EXPECT_NE(MacAddress(), address);
    address.ClearMacAddress();
    EXPECT_EQ(MacAddress(), address);
    EXPECT_FALSE(MacAddress() != address);
    EXPECT_EQ("00:00:00:00:00:00", address.ToString());
}

} // namespace
