#include "CommonRemoting/RemotingSecurityToken.hpp"
#include "CommonRemoting/SecuritySessionContext.hpp"
#include "CommonRemoting/Tests/RemotingLogTestBase.hpp"
#include "CommonRemoting/Tests/WireTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace CommonRemoting;
using namespace CommonRemoting::Tests;

class RemotingSecurityTokenTest : public RemotingLogTestBase
{
};

TEST_F(RemotingSecurityTokenTest, WireForms)
{
    const RemotingSecurityToken token(0x11223344u);
    struct Case
    {
        const char* name;
        bool tagging, raw;
        Bytes expected;
    };
    const Case cases[] = {
        {"tagged value", true, false, {0x27, 0x09, 0x44, 0x33, 0x22, 0x11}},
        {"untagged value", false, false, {0x09, 0x44, 0x33, 0x22, 0x11}},
        {"raw value", true, true, {0x09, 0x44, 0x33, 0x22, 0x11}},
    };
    for (const Case& c : cases)
    {
        Bytes bytes = Encode(c.tagging, 4, [&](BinaryWriter2& writer) { token.Serialize(writer, c.raw); });
        EXPECT_EQ(bytes, c.expected) << c.name;
        MemoryTransportStream stream(bytes);
        StreamContext context(stream, nullptr, c.tagging);
        RemotingSecurityToken read;
        ASSERT_EQ(AbortCodeOf([&] { read.Deserialize(context.reader, c.raw); }), std::nullopt) << c.name;
        EXPECT_EQ(read, token) << c.name;
    }
    EXPECT_EQ(Encode(true, 4, [&](BinaryWriter2& writer) { token.WriteHeaderValue(writer); }),
        (Bytes{0x44, 0x33, 0x22, 0x11}));
}

TEST_F(RemotingSecurityTokenTest, WrongTypeByteIsLoggedAndTheValueStillRead)
{
    MemoryTransportStream stream(Bytes{0x27, 0x08, 0x01, 0x00, 0x00, 0x00});
    StreamContext context(stream, nullptr, true);
    RemotingSecurityToken read;
    ASSERT_EQ(AbortCodeOf([&] { read.Deserialize(context.reader, false); }), std::nullopt);
    EXPECT_EQ(read.GetValue(), 1u);
    const auto messages = RemotingMessages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Wrong object type of Security token read"), messages.end());
}

TEST_F(RemotingSecurityTokenTest, TokensAreOrderedByValue)
{
    EXPECT_LT(RemotingSecurityToken(1), RemotingSecurityToken(2));
    EXPECT_TRUE(RemotingSecurityToken().IsEmpty());
}

TEST(SecuritySessionContextTest, TokensAndTheProlongTimer)
{
    SecuritySessionContext context;
    EXPECT_TRUE(context.HasSecurityToken(0));
    EXPECT_FALSE(context.HasSecurityToken(7));
    EXPECT_EQ(context.GetProlongInterval(), -1);
    EXPECT_FALSE(context.IsProlongSessionsTimeout(1'000'000));

    EXPECT_TRUE(context.AddSecurityToken(7, 60000, 1000));
    EXPECT_EQ(context.GetProlongStart(), 1000);
    EXPECT_EQ(context.GetProlongInterval(), 30000);
    EXPECT_FALSE(context.AddSecurityToken(7, 60000, 2000));
    EXPECT_TRUE(context.AddSecurityToken(8, 120000, 2000));
    // The longer time-out raises the interval; the start stays.
    EXPECT_EQ(context.GetProlongInterval(), 60000);
    EXPECT_EQ(context.GetProlongStart(), 1000);
    EXPECT_TRUE(context.AddSecurityToken(9, 1000, 3000));
    EXPECT_EQ(context.GetProlongInterval(), 60000);
    EXPECT_TRUE(context.HasSecurityToken(8));

    EXPECT_FALSE(context.IsProlongSessionsTimeout(60999));
    EXPECT_TRUE(context.IsProlongSessionsTimeout(61000));

    EXPECT_TRUE(context.RemoveSecurityToken(7));
    EXPECT_FALSE(context.RemoveSecurityToken(7));
    EXPECT_TRUE(context.RemoveSecurityToken(8));
    EXPECT_EQ(context.GetProlongInterval(), 60000);
    EXPECT_TRUE(context.RemoveSecurityToken(9));
    EXPECT_EQ(context.GetProlongInterval(), -1);
    EXPECT_FALSE(context.IsProlongSessionsTimeout(1'000'000'000));
}

TEST(SecuritySessionContextTest, RestartHalvesTheTimeoutFromThree)
{
    struct Case
    {
        std::int64_t timeout, interval;
    };
    const Case cases[] = {{-1, -1}, {0, 0}, {2, 2}, {3, 1}, {1001, 500}, {120000, 60000}};
    for (const Case& c : cases)
    {
        SecuritySessionContext context;
        context.RestartProlongSessionsTimeout(c.timeout, 5000);
        EXPECT_EQ(context.GetProlongInterval(), c.interval) << c.timeout;
        EXPECT_EQ(context.GetProlongStart(), 5000) << c.timeout;
    }
}
