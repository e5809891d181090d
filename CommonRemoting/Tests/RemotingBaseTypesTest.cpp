#include "CommonRemoting/Checksum.hpp"
#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/DateTime.hpp"
#include "CommonRemoting/IpAddress.hpp"
#include "CommonRemoting/RemotingUtilities.hpp"
#include "CommonRemoting/TimeoutWatch.hpp"
#include "CommonRemoting/Url.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace CommonRemoting;

TEST(RemotingChecksumTest, SumsFoldAsOnesComplement)
{
    struct Case
    {
        std::vector<std::uint16_t> words;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {{}, 0x0000},
        {{0x0001, 0xFFFF}, 0x0001},
        {{0x1234}, 0x1234},
        {{0x8000, 0x8000}, 0x0001},
        {std::vector<std::uint16_t>(65536, 0xFFFF), 0xFFFF},
        {std::vector<std::uint16_t>(100000, 0x0001), static_cast<std::uint16_t>(100000 % 0xFFFF)},
    };
    for (const auto& c : cases)
    {
        Checksum sum;
        sum.Calculate(c.words.data(), static_cast<std::uint32_t>(c.words.size()));
        EXPECT_EQ(sum.GetValue(), c.expected) << c.words.size() << " words";
    }
    EXPECT_EQ(Checksum::MakeXsum(nullptr, 0), 0);
}

TEST(RemotingChecksumTest, HeaderWithComplementedChecksumSumsToAllOnes)
{
    std::uint16_t words[8] = {0x4004, 2, 0, 0, 5, 7, 1, 0};
    Checksum first;
    first.Calculate(words, 8);
    words[7] = static_cast<std::uint16_t>(~first.GetValue());
    Checksum check;
    check.Calculate(words, 8);
    EXPECT_EQ(check.GetValue(), 0xFFFF);
}

TEST(RemotingDateTimeTest, DateAndTimeTicks)
{
    EXPECT_EQ(DateTime::DateToTicks(1, 1, 1), 0u);
    EXPECT_EQ(DateTime::DateToTicks(2000, 2, 29), 630873792000000000ull);
    EXPECT_EQ(DateTime::DateToTicks(1900, 2, 29), 0u);
    EXPECT_EQ(DateTime::DateToTicks(10000, 1, 1), 0u);
    EXPECT_EQ(DateTime::DateToTicks(2023, 13, 1), 0u);
    EXPECT_EQ(DateTime::DateToTicks(2023, 4, 31), 0u);
    EXPECT_EQ(DateTime::TimeToTicks(23, 59, 59, 999), 863999990000ull);
    EXPECT_EQ(DateTime::TimeToTicks(0, 0, 60, 0), 0u);
    EXPECT_EQ(DateTime::TimeToTicks(-1, 0, 0, 0), 0u);
}

TEST(RemotingDateTimeTest, DateParts)
{
    EXPECT_EQ(DateTime::MaxValue.GetData(), 0x2BCA2875F4373FFFull);
    EXPECT_EQ(DateTime::MaxValue.GetDatePart(DateTime::Year), 9999);
    EXPECT_EQ(DateTime::MaxValue.GetDatePart(DateTime::DayOfYear), 365);
    EXPECT_EQ(DateTime::MaxValue.GetDatePart(DateTime::Month), 12);
    EXPECT_EQ(DateTime::MaxValue.GetDatePart(DateTime::Day), 31);
    DateTime leapDay(DateTime::DateToTicks(2000, 2, 29));
    EXPECT_EQ(leapDay.GetDatePart(DateTime::Year), 2000);
    EXPECT_EQ(leapDay.GetDatePart(DateTime::Month), 2);
    EXPECT_EQ(leapDay.GetDatePart(DateTime::Day), 29);
    DateTime endOfLeapYear(DateTime::DateToTicks(2024, 12, 31));
    EXPECT_EQ(endOfLeapYear.GetDatePart(DateTime::DayOfYear), 366);
    EXPECT_EQ(endOfLeapYear.GetDatePart(DateTime::Month), 12);
}

TEST(RemotingDateTimeTest, AddMonthsClampsTheDay)
{
    struct Case
    {
        int year, month, day, hour, add, expectedYear, expectedMonth, expectedDay;
    };
    const Case cases[] = {
        {2023, 1, 31, 10, 1, 2023, 2, 28},
        {2024, 3, 31, 0, -1, 2024, 2, 29},
        {2024, 2, 29, 0, -12, 2023, 2, 28},
        {2023, 11, 15, 5, 3, 2024, 2, 15},
        {2023, 2, 15, 5, -3, 2022, 11, 15},
        {2023, 6, 30, 0, 25, 2025, 7, 30},
    };
    for (const auto& c : cases)
    {
        DateTime start(DateTime::DateToTicks(c.year, c.month, c.day) + DateTime::TimeToTicks(c.hour, 0, 0, 0));
        DateTime moved = start.AddMonths(c.add);
        EXPECT_EQ(moved.GetTicks(), DateTime::DateToTicks(c.expectedYear, c.expectedMonth, c.expectedDay) +
                                        DateTime::TimeToTicks(c.hour, 0, 0, 0))
            << c.year << "-" << c.month << "-" << c.day << " + " << c.add;
    }
}

TEST(RemotingDateTimeTest, AddMonthsCarriesKindFlags)
{
    const std::uint64_t ticks = DateTime::DateToTicks(2023, 1, 1);
    EXPECT_EQ(DateTime(ticks | (1ull << 62)).AddMonths(1).GetData() >> 62, 1u);
    EXPECT_EQ(DateTime(ticks | (3ull << 62)).AddMonths(1).GetData() >> 62, 2u);
    // A year beyond 9999 is not refused: only the time of day is left.
    DateTime late(DateTime::DateToTicks(9999, 12, 1) + DateTime::TimeToTicks(1, 0, 0, 0));
    EXPECT_EQ(late.AddMonths(1).GetTicks(), DateTime::TimeToTicks(1, 0, 0, 0));
}

TEST(RemotingTimeoutWatchTest, NegativeNeverExpiresZeroAtOnce)
{
    EXPECT_FALSE(TimeoutWatch(-1, true).HasTimeout());
    EXPECT_TRUE(TimeoutWatch(0, true).HasTimeout());
    EXPECT_FALSE(TimeoutWatch(3600000, true).HasTimeoutInternal());
}

TEST(CommonRemotingExceptionTest, TextForm)
{
    CommonRemotingException withCode(0x40001006, "closed");
    std::string text = withCode.ToString();
    EXPECT_EQ(text.rfind("Common Remoting Exception of tpye '", 0), 0u);
    EXPECT_NE(text.find("' occurs: closed(errorCode=40001006)"), std::string::npos) << text;
    EXPECT_EQ(CommonRemotingException(0, "plain").ToString().find("(errorCode="), std::string::npos);
    EXPECT_NE(CommonRemotingException(-1, "x").ToString().find("x(errorCode=ffffffff)"), std::string::npos);
}

TEST(RemotingIpAddressTest, ParseAndPrint)
{
    IpAddress address;
    EXPECT_TRUE(IpAddress::TryParse("10.1.2.3", address));
    EXPECT_EQ(address.ToString(), "10.1.2.3");
    EXPECT_EQ(IpAddress::Parse("LOCALHOST").ToString(), "127.0.0.1");
    IpAddress unchanged(0x01020304);
    EXPECT_FALSE(IpAddress::TryParse("10.1.2", unchanged));
    EXPECT_EQ(unchanged.GetAddress(), 0x01020304u);
    try
    {
        IpAddress::Parse("300.1.1.1");
        FAIL();
    }
    catch (const CommonRemotingException& e)
    {
        EXPECT_EQ(e.GetErrorCode(), 0);
        EXPECT_EQ(e.GetMessage(), "Invalid IpAddress occurs: 300.1.1.1");
    }
    EXPECT_EQ(RemotingUtilities::IpAddressToString(RemotingUtilities::IpAddressFromString("192.168.0.7")),
        "192.168.0.7");
    EXPECT_THROW(RemotingUtilities::IpAddressFromString("nope"), Kiv::System::Commons::ArgumentException);
}

namespace
{
std::string UrlFailure(const std::string& host, std::int32_t port, const char* scheme)
{
    try
    {
        Url url(host, port, scheme);
        return "";
    }
    catch (const CommonRemotingException& e)
    {
        return e.GetMessage();
    }
}
} // namespace

TEST(RemotingUrlTest, ConstructorsValidate)
{
    EXPECT_EQ(UrlFailure("1.2.3.4", 0, "tcp"), "Invalid port in url: 0");
    EXPECT_EQ(UrlFailure("1.2.3.4", -1, "TLS"), "Invalid port in url: -1");
    EXPECT_EQ(UrlFailure("x", 0, "ipc"), "");
    EXPECT_EQ(UrlFailure("1.2.3.4", 70000, "tcp"), "");
    EXPECT_EQ(UrlFailure("1.2.3.4", 5, "udp"), "Invalid scheme in url: udp");
    EXPECT_EQ(UrlFailure("1.2.3.4", 5, nullptr), "Invalid scheme in url: ");
    EXPECT_EQ(Url("MainProcess").ToString(), "ipc://MainProcess");
    EXPECT_EQ(Url("127.0.0.1", 41100, "TCP").ToString(), "tcp://127.0.0.1:41100");
    EXPECT_EQ(Url("127.0.0.1", 41100, true).ToString(), "tls://127.0.0.1:41100");
    EXPECT_THROW(Url("127.0.0.1", 0, false), CommonRemotingException);
}

TEST(RemotingUrlTest, Parse)
{
    Url tls = Url::Parse("Tls://10.0.0.1:41100");
    EXPECT_EQ(tls.GetScheme(), "Tls");
    EXPECT_EQ(tls.ToString(), "tls://10.0.0.1:41100");
    Url ipc = Url::Parse("MyApp");
    EXPECT_EQ(ipc.GetScheme(), "ipc");
    EXPECT_EQ(ipc.GetHost(), "MyApp");
    EXPECT_EQ(ipc.GetPort(), -1);
    EXPECT_EQ(Url::Parse("ipc://*").GetHost(), "*");
    EXPECT_EQ(Url::Parse("tcp://localhost:41121/path").ToString(), "tcp://localhost:41121");
    try
    {
        Url::Parse("udp://1.2.3.4:5");
        FAIL();
    }
    catch (const CommonRemotingException& e)
    {
        EXPECT_EQ(e.GetMessage(), "Invalid scheme in url: udp");
    }
    EXPECT_THROW(Url::Parse("tcp://1.2.3.4:x"), Kiv::System::Commons::ArgumentException);
    EXPECT_THROW(Url::Parse("tcp://1.2.3.4"), CommonRemotingException);
}
