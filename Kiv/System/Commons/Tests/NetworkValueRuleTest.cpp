// The network value rule: addresses, ranges, masks, host names and ports.
#include "Kiv/System/Commons/Validation/Rules/NetworkValueRule.hpp"
#include "Kiv/System/Commons/Validation/TestFailureMessages.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace
{

using Kiv::String;
using Kiv::System::Commons::Validation::TestFailureMessages;
using Kiv::System::Commons::Validation::Rules::NetworkValueRule;
using Kiv::System::Commons::Validation::Rules::NetworkValueType;

struct Case
{
    std::string text;
    bool passes;
};

void ExpectCases(const char* what, bool (*check)(const String&), std::initializer_list<Case> cases)
{
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.passes, check(String(c.text))) << what << ": \"" << c.text << "\"";
    }
}

TEST(NetworkValueRuleTest, Addresses)
{
    ExpectCases("address", &NetworkValueRule::ValidateIPv4Address,
        {{"10.0.0.1", true}, {"localhost", true}, {"255.255.255.255", true}, {"256.0.0.1", false}, {"1.2.3", false},
            {" 1.2.3.4", false}, {"1.2.3.4 ", false}, {"", false}});
}

TEST(NetworkValueRuleTest, AddressRanges)
{
    ExpectCases("range", &NetworkValueRule::ValidateIPv4AddressRange,
        {{"192.168.1.10-192.168.1.20", true}, {"192.168.1.10 - 192.168.1.20", true}, {"10.0.0.1", true},
            {"10.0.0.1-10.0.0.1", false}, {"localhost-127.0.0.5", true}, {"1.1.1.1-2.2.2.2-3.3.3.3", false},
            {"10.0.0.1-", false}, {"-10.0.0.1", false}, {"", false}, {"-", false}, {"10.0.0.1-x", false}});
}

// Regression: the addresses of a range were compared with the fourth octet as
// the most significant one, so ranges that cross a third-octet boundary failed
// and reversed ranges passed.
TEST(NetworkValueRuleTest, RangeEndsCompareAsAddresses)
{
    ExpectCases("range", &NetworkValueRule::ValidateIPv4AddressRange,
        {{"192.168.1.200-192.168.2.1", true}, {"192.168.2.1-192.168.1.200", false}, {"10.0.0.1-9.0.0.2", false},
            {"9.255.255.255-10.0.0.0", true}});
}

TEST(NetworkValueRuleTest, SubnetMasks)
{
    ExpectCases("subnet", &NetworkValueRule::ValidateIPv4Subnet,
        {{"255.255.255.0", true}, {"255.255.0.0", true}, {"0.0.0.0", true}, {"255.255.255.255", true},
            {"255.255.255.00", true}, {"255.255.254.0", true}, {"255.128.0.0", true}, {"255.192.00.000", true},
            {"128.0.0.0", true}, {"255.255.254.00", false}, {"255.255.255.1", false}, {"255x255x255x0", false},
            {" 255.255.255.0", false}, {"255.255.255.0 ", false}, {"255.255.255", false}, {"255.255.255.0.0", false},
            {"255.254.255.0", false}, {"0.255.0.0", false}, {"255.255..0", false}, {"", false}});
}

TEST(NetworkValueRuleTest, Hostnames)
{
    const std::string label63(63, 'a');
    const std::string label64(64, 'a');
    const std::string name254 = label63 + "." + label63 + "." + label63 + "." + std::string(62, 'b');
    const std::string name255 = name254 + "b";
    ExpectCases("hostname", &NetworkValueRule::ValidateHostname,
        {{"my-host.example", true}, {"-host", false}, {"host-", false}, {label63, true}, {label64, false},
            {"1.2.3", true}, {"300.1.1.1", false}, {"10.0.0.1", true}, {"example.com.", true}, {".", false},
            {"a..b", false}, {"", false}, {"host name", false}, {"ho_st", false}, {name255, true},
            {name254 + ".", true}, {name255 + ".", false}, {name255 + ".b", false}, {"1.2.3.4.", true}, {"a", true}});
}

TEST(NetworkValueRuleTest, Ports)
{
    ExpectCases("port", &NetworkValueRule::ValidatePort,
        {{"0", true}, {"65535", true}, {"65536", false}, {"0080", true}, {"01234", false}, {" 80 ", true},
            {"8 0", true}, {"", false}, {"   ", false}, {"-1", false}, {"+80", false}, {"99999", false},
            {"123456", false}, {"65529", true}, {"\t80", false}});
    ExpectCases("port range", &NetworkValueRule::ValidatePortRange,
        {{"80", true}, {"80-90", true}, {"90-80", false}, {"80-80", false}, {"80 - 90", true}, {"0-65535", true},
            {"80-65536", false}, {"80-", false}, {"-90", false}, {"1-2-3", false}, {"", false}});
}

TEST(NetworkValueRuleTest, FourNumbersCountAsAnAddress)
{
    ExpectCases("numbers", &NetworkValueRule::CheckIfIpAddress,
        {{"1.2.3.4", true}, {"300.400.500.600", true}, {"1.2.3", false}, {"1.2.3.4.5", false}, {"1..3.4", false},
            {"a.2.3.4", false}, {"1.2.3.4 ", false}});
}

// Regression: texts were checked only up to their first zero character.
TEST(NetworkValueRuleTest, ZeroCharacterFailsEveryCheck)
{
    const std::string zero(1, '\0');
    EXPECT_FALSE(NetworkValueRule::ValidateHostname(String("host" + zero + ";reboot")));
    EXPECT_FALSE(NetworkValueRule::ValidatePort(String("80" + zero)));
    EXPECT_FALSE(NetworkValueRule::ValidatePortRange(String("80-90" + zero)));
    EXPECT_FALSE(NetworkValueRule::ValidateIPv4Subnet(String("255.255.255.0" + zero)));
    EXPECT_FALSE(NetworkValueRule::ValidateIPv4AddressRange(String("1.2.3.4" + zero)));
}

TEST(NetworkValueRuleTest, TestAddsOneMessagePerFailure)
{
    struct RuleCase
    {
        NetworkValueType type;
        const char* value;
        const char* message; // null when the value passes
    };
    const RuleCase cases[] = {
        {NetworkValueType::IPv4Address, "10.0.0.1", nullptr},
        {NetworkValueType::IPv4Address, "1.2.3", "Gateway '1.2.3' is not a valid ipv4 address"},
        {NetworkValueType::IPv4AddressRange, "2.0.0.0-1.0.0.0", "Gateway '2.0.0.0-1.0.0.0' is not a valid ipv4 address (range)"},
        {NetworkValueType::IPv4Subnet, "255.0.255.0", "Gateway '255.0.255.0' is not a valid ipv4 subnet"},
        {NetworkValueType::Hostname, "-x", "Gateway '-x' is not a valid hostname"},
        {NetworkValueType::Port, "65536", "Gateway '65536' is not a valid port value"},
        {NetworkValueType::PortRange, "9-8", "Gateway '9-8' is not a valid port (range) value"},
        {NetworkValueType::PortRange, "8-9", nullptr},
        {NetworkValueType::None, "10.0.0.1", "Gateway has invalid network value type"},
        {static_cast<NetworkValueType>(42), "10.0.0.1", "Gateway has invalid network value type"},
    };
    for (const RuleCase& c : cases)
    {
        const NetworkValueRule rule("Gateway", c.type);
        TestFailureMessages messages;
        EXPECT_EQ(c.message == nullptr, rule.Test(c.value, messages)) << c.value;
        if (c.message == nullptr)
        {
            EXPECT_TRUE(messages.IsEmpty());
        }
        else
        {
            ASSERT_EQ(1u, messages.GetCount());
            EXPECT_EQ(c.message, messages.GetMessages()[0]);
        }
    }
}

TEST(NetworkValueRuleTest, DescriptionAndTypeNames)
{
    EXPECT_EQ("Port is a valid network value from type: PortRange",
        NetworkValueRule("Port", NetworkValueType::PortRange).ToString());
    EXPECT_EQ("Port is a valid network value from type: 9",
        NetworkValueRule("Port", static_cast<NetworkValueType>(9)).ToString());

    std::ostringstream os;
    os << NetworkValueType::IPv4AddressRange;
    EXPECT_EQ("IPv4AddressRange", os.str());
    NetworkValueType type = NetworkValueType::None;
    std::istringstream("Hostname") >> type;
    EXPECT_EQ(NetworkValueType::Hostname, type);
}

} // namespace
