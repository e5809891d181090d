#include "Kiv/DateTime.hpp"
#include "Kiv/Exception.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

namespace
{

using Kiv::DateTime;
using Kiv::DateTimeKind;
using Kiv::String;

void ExpectThrowsMessage(const std::function<void()>& call, const std::string& message)
{
    try
    {
        call();
        ADD_FAILURE() << "no exception, expected: " << message;
    }
    catch (const Kiv::Exception& e)
    {
        EXPECT_EQ(message, e.GetMessage().GetStdString());
    }
}

struct CalendarCase
{
    int year, month, day, hour, minute, second, millisecond, microsecond;
    std::int64_t ticks;
    const char* iso;
};

const CalendarCase calendarCases[] = {
    {1, 1, 1, 0, 0, 0, 0, 0, 0, "0001-01-01T00:00:00.000000"},
    {1601, 1, 1, 0, 0, 0, 0, 0, DateTime::OpcUaEpochTicks, "1601-01-01T00:00:00.000000"},
    {1970, 1, 1, 0, 0, 0, 0, 0, DateTime::UnixEpochTicks, "1970-01-01T00:00:00.000000"},
    {1969, 12, 31, 23, 59, 59, 999, 999, DateTime::UnixEpochTicks - 10, "1969-12-31T23:59:59.999999"},
    {1900, 2, 28, 0, 0, 0, 0, 0, 599316192000000000, "1900-02-28T00:00:00.000000"},
    {1900, 3, 1, 0, 0, 0, 0, 1, 599317056000000010, "1900-03-01T00:00:00.000001"},
    // Last day of a 400-year period and of a 4-year period: both fall into a leap year.
    {2000, 12, 31, 12, 0, 0, 0, 0, 631138608000000000, "2000-12-31T12:00:00.000000"},
    {2004, 12, 31, 0, 0, 0, 0, 0, 632400480000000000, "2004-12-31T00:00:00.000000"},
    {2024, 2, 29, 13, 5, 9, 123, 456, 638448087091234560, "2024-02-29T13:05:09.123456"},
    {2100, 3, 1, 0, 0, 0, 0, 0, 662431392000000000, "2100-03-01T00:00:00.000000"},
    {9999, 12, 31, 23, 59, 59, 999, 999, DateTime::MaxTicks - 9, "9999-12-31T23:59:59.999999"},
};

TEST(DateTimeTest, CalendarTable)
{
    for (const auto& c : calendarCases)
    {
        const DateTime t(c.year, c.month, c.day, c.hour, c.minute, c.second, c.millisecond, c.microsecond);
        EXPECT_EQ(c.ticks, t.GetTicks()) << c.iso;
        EXPECT_EQ(DateTimeKind::Unspecified, t.GetKind()) << c.iso;
        EXPECT_EQ(c.iso, t.ToIso8601String().GetStdString());

        const DateTime read = DateTime(c.ticks, DateTimeKind::Utc);
        EXPECT_EQ(c.year, read.GetYear()) << c.iso;
        EXPECT_EQ(c.month, read.GetMonth()) << c.iso;
        EXPECT_EQ(c.day, read.GetDay()) << c.iso;
        EXPECT_EQ(c.hour, read.GetHour()) << c.iso;
        EXPECT_EQ(c.minute, read.GetMinute()) << c.iso;
        EXPECT_EQ(c.second, read.GetSecond()) << c.iso;
        EXPECT_EQ(c.millisecond, read.GetMillisecond()) << c.iso;
        EXPECT_EQ(c.microsecond, read.GetMicrosecond()) << c.iso;

        const DateTime parsed = DateTime::FromIso8601String(String(c.iso));
        EXPECT_EQ(read.ToBinary(), parsed.ToBinary()) << c.iso;
    }
}

// Every day from 0001-01-01 to 9999-12-31 follows the one before: the date splitting and
// DateToTicks agree over the whole range, leap rules included.
TEST(DateTimeTest, EveryDayRoundTrips)
{
    std::int64_t expectedTicks = 0;
    for (int year = 1; year <= 9999; ++year)
    {
        for (int month = 1; month <= 12; ++month)
        {
            static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
            const int length = lengths[month - 1] + (month == 2 && DateTime::IsLeapYear(year) ? 1 : 0);
            for (int day = 1; day <= length; ++day, expectedTicks += DateTime::TicksPerDay)
            {
                const std::int64_t ticks = DateTime::DateToTicks(year, month, day);
                const DateTime t(ticks + DateTime::TicksPerDay - 1);
                if (ticks != expectedTicks || t.GetYear() != year || t.GetMonth() != month || t.GetDay() != day)
                {
                    FAIL() << year << "-" << month << "-" << day << ": ticks " << ticks << " read back as "
                           << t.GetYear() << "-" << t.GetMonth() << "-" << t.GetDay();
                }
            }
        }
    }
    EXPECT_EQ(DateTime::MaxTicks + 1, expectedTicks);
}

TEST(DateTimeTest, TickRangeAndKind)
{
    EXPECT_TRUE(DateTime().IsEmpty());
    EXPECT_TRUE(DateTime(0).IsEmpty());
    EXPECT_FALSE(DateTime(0, DateTimeKind::Utc).IsEmpty());
    EXPECT_FALSE(DateTime(1).IsEmpty());

    const DateTime max(DateTime::MaxTicks, DateTimeKind::Utc);
    EXPECT_EQ("9999-12-31T23:59:59.999999", max.ToIso8601String().GetStdString());
    EXPECT_EQ(DateTime::MaxTicks % 10, 9); // the seventh digit exists but is not printed
    EXPECT_EQ((std::uint64_t{1} << 62) | static_cast<std::uint64_t>(DateTime::MaxTicks), max.ToBinary());

    ExpectThrowsMessage([] { DateTime(DateTime::MaxTicks + 1); },
                        "As argument passed ticks 3155378976000000000 are out of range.");
    ExpectThrowsMessage([] { DateTime(-1, DateTimeKind::Utc); }, "As argument passed ticks -1 are out of range.");
    ExpectThrowsMessage([] { DateTime(std::numeric_limits<std::int64_t>::min()); },
                        "As argument passed ticks -9223372036854775808 are out of range.");
}

// A kind outside the two valid ones would set bit 63 (or spill into the ticks) and give a
// word that FromBinary refuses: the constructor refuses it instead.
TEST(DateTimeTest, InvalidKindIsRefusedByTheConstructor)
{
    ExpectThrowsMessage([] { DateTime(5, static_cast<DateTimeKind>(2)); }, "DateTime kind is unknown.");
    ExpectThrowsMessage([] { DateTime(5, static_cast<DateTimeKind>(7)); }, "DateTime kind is unknown.");
}

TEST(DateTimeTest, BinaryForm)
{
    const std::uint64_t utcWord = (std::uint64_t{1} << 62) | 638448087091234560u;
    const DateTime utc = DateTime::FromBinary(utcWord);
    EXPECT_EQ(DateTimeKind::Utc, utc.GetKind());
    EXPECT_EQ(638448087091234560, utc.GetTicks());
    EXPECT_EQ(utcWord, utc.ToBinary());
    EXPECT_EQ(DateTimeKind::Unspecified, DateTime::FromBinary(42).GetKind());
    EXPECT_TRUE(DateTime::FromBinary(0).IsEmpty());

    ExpectThrowsMessage([] { DateTime::FromBinary(std::uint64_t{1} << 63); }, "DateTime kind is unknown.");
    ExpectThrowsMessage([] { DateTime::FromBinary(~std::uint64_t{0}); }, "DateTime kind is unknown.");
}

// A word from a file or the wire whose 62 tick bits lie beyond 9999-12-31 was taken as it
// was and gave a date no constructor can make: it is refused like any out-of-range ticks.
TEST(DateTimeTest, FromBinaryRefusesTicksBeyondTheLastDay)
{
    const std::uint64_t ticks = static_cast<std::uint64_t>(DateTime::MaxTicks) + 1;
    ExpectThrowsMessage([&] { DateTime::FromBinary(ticks); },
                        "As argument passed ticks 3155378976000000000 are out of range.");
    ExpectThrowsMessage([] { DateTime::FromBinary((std::uint64_t{1} << 62) - 1); },
                        "As argument passed ticks 4611686018427387903 are out of range.");
    EXPECT_EQ(DateTime::MaxTicks, DateTime::FromBinary(DateTime::MaxTicks).GetTicks());
}

TEST(DateTimeTest, UnixTime)
{
    const DateTime epoch = DateTime::FromUnixTime(0);
    EXPECT_EQ(DateTime::UnixEpochTicks, epoch.GetTicks());
    EXPECT_EQ(DateTimeKind::Utc, epoch.GetKind());
    EXPECT_EQ(0, epoch.ToUnixTime());

    for (const std::int32_t seconds : {1, -1, 1709211909, std::numeric_limits<std::int32_t>::max(),
                                       std::numeric_limits<std::int32_t>::min()})
    {
        EXPECT_EQ(seconds, DateTime::FromUnixTime(seconds).ToUnixTime());
        EXPECT_EQ(std::int64_t{seconds} * 1000000, DateTime::FromUnixTime(seconds).ToUnixTimeMicroseconds());
    }
    EXPECT_EQ("2038-01-19T03:14:07.000000",
              DateTime::FromUnixTime(std::numeric_limits<std::int32_t>::max()).ToIso8601String().GetStdString());

    // Truncation toward zero on both sides of the epoch.
    EXPECT_EQ(0, DateTime(DateTime::UnixEpochTicks - 1).ToUnixTime());
    EXPECT_EQ(-1, DateTime(DateTime::UnixEpochTicks - DateTime::TicksPerSecond).ToUnixTime());
    EXPECT_EQ(0, DateTime(DateTime::UnixEpochTicks + DateTime::TicksPerSecond - 1).ToUnixTime());
    // Dates past 2038 keep their seconds.
    EXPECT_EQ(253402300799, DateTime(DateTime::MaxTicks).ToUnixTime());

    const DateTime beforeEpoch = DateTime::FromUnixTimeMicroseconds(-1);
    EXPECT_EQ(-1, beforeEpoch.ToUnixTimeMicroseconds());
    EXPECT_EQ(std::numeric_limits<std::uint64_t>::max(), beforeEpoch.ToUnixMicrosecondTicks());
    EXPECT_EQ(DateTime::UnixEpochTicks - 10, beforeEpoch.GetTicks());
    EXPECT_EQ(1709211909123456u, DateTime(2024, 2, 29, 13, 5, 9, 123, 456).ToUnixMicrosecondTicks());
}

TEST(DateTimeTest, UnixMicrosecondRange)
{
    constexpr std::int64_t min = -62135596800000000;
    constexpr std::int64_t max = 253402300799999999;
    EXPECT_EQ(0, DateTime::FromUnixTimeMicroseconds(min).GetTicks());
    EXPECT_EQ(DateTime::MaxTicks - 9, DateTime::FromUnixTimeMicroseconds(max).GetTicks());
    ExpectThrowsMessage([] { DateTime::FromUnixTimeMicroseconds(min - 1); },
                        "As argument passed microseconds -62135596800000001 are out of range.");
    ExpectThrowsMessage([] { DateTime::FromUnixTimeMicroseconds(max + 1); },
                        "As argument passed microseconds 253402300800000000 are out of range.");
    ExpectThrowsMessage([] { DateTime::FromUnixTimeMicroseconds(std::numeric_limits<std::int64_t>::max()); },
                        "As argument passed microseconds 9223372036854775807 are out of range.");
}

TEST(DateTimeTest, OpcUaTime)
{
    const DateTime start = DateTime::FromOpcUaTime(0);
    EXPECT_EQ("1601-01-01T00:00:00.000000", start.ToIso8601String().GetStdString());
    EXPECT_EQ(DateTimeKind::Utc, start.GetKind());
    EXPECT_EQ(0u, start.ToOpcUaTime());
    EXPECT_EQ(133536855091234560u, DateTime(2024, 2, 29, 13, 5, 9, 123, 456).ToOpcUaTime());
    EXPECT_EQ(0, DateTime::FromOpcUaTime(-DateTime::OpcUaEpochTicks).GetTicks());
    EXPECT_EQ(DateTime::MaxTicks, DateTime::FromOpcUaTime(DateTime::MaxTicks - DateTime::OpcUaEpochTicks).GetTicks());
    // Times before 1601 wrap around.
    EXPECT_EQ(std::numeric_limits<std::uint64_t>::max(), DateTime(DateTime::OpcUaEpochTicks - 1).ToOpcUaTime());

    ExpectThrowsMessage([] { DateTime::FromOpcUaTime(-DateTime::OpcUaEpochTicks - 1); },
                        "As argument passed opcUaTime -504911232000000001 are out of range.");
    ExpectThrowsMessage([] { DateTime::FromOpcUaTime(DateTime::MaxTicks - DateTime::OpcUaEpochTicks + 1); },
                        "As argument passed opcUaTime 2650467744000000000 are out of range.");
}

// Adding the epoch before the range check overflowed for values near the 64-bit limits
// (undefined behaviour, and a wrapped sum could pass the check): they are refused.
TEST(DateTimeTest, OpcUaTimeNearTheLimitsIsRefusedWithoutOverflow)
{
    ExpectThrowsMessage([] { DateTime::FromOpcUaTime(std::numeric_limits<std::int64_t>::max()); },
                        "As argument passed opcUaTime 9223372036854775807 are out of range.");
    ExpectThrowsMessage([] { DateTime::FromOpcUaTime(std::numeric_limits<std::int64_t>::min()); },
                        "As argument passed opcUaTime -9223372036854775808 are out of range.");
}

TEST(DateTimeTest, LeapYears)
{
    const std::pair<int, bool> cases[] = {{1, false},    {4, true},     {100, false}, {400, true},  {1900, false},
                                          {2000, true},  {2023, false}, {2024, true}, {2100, false}, {9996, true},
                                          {9999, false}};
    for (const auto& [year, leap] : cases)
    {
        EXPECT_EQ(leap, DateTime::IsLeapYear(year)) << year;
    }
    ExpectThrowsMessage([] { DateTime::IsLeapYear(0); }, "As argument passed year 0 is out of range.");
    ExpectThrowsMessage([] { DateTime::IsLeapYear(10000); }, "As argument passed year 10000 is out of range.");
    ExpectThrowsMessage([] { DateTime::IsLeapYear(-4); }, "As argument passed year -4 is out of range.");
}

TEST(DateTimeTest, DatesOutOfRange)
{
    struct Case
    {
        int year, month, day;
        const char* message;
    };
    const Case cases[] = {
        {2023, 2, 29, "As argument passed paramter 2023-02-29 are out of range."},
        {1900, 2, 29, "As argument passed paramter 1900-02-29 are out of range."},
        {2024, 4, 31, "As argument passed paramter 2024-04-31 are out of range."},
        {2024, 1, 0, "As argument passed paramter 2024-01-00 are out of range."},
        {2024, 1, 32, "As argument passed paramter 2024-01-32 are out of range."},
        {2024, 0, 1, "As argument passed paramter 2024-00-01 are out of range."},
        {2024, 13, 1, "As argument passed paramter 2024-13-01 are out of range."},
        {0, 1, 1, "As argument passed paramter 0000-01-01 are out of range."},
        {10000, 1, 1, "As argument passed paramter 10000-01-01 are out of range."},
        {-1, 1, 1, "As argument passed paramter -001-01-01 are out of range."},
    };
    for (const auto& c : cases)
    {
        ExpectThrowsMessage([&] { DateTime::DateToTicks(c.year, c.month, c.day); }, c.message);
        ExpectThrowsMessage([&] { DateTime(c.year, c.month, c.day, 0, 0, 0, 0, 0); }, c.message);
    }
    EXPECT_EQ(DateTime::TicksPerDay * 59, DateTime::DateToTicks(1, 3, 1));
}

TEST(DateTimeTest, TimesOutOfRange)
{
    EXPECT_EQ(DateTime::TicksPerDay - DateTime::TicksPerSecond, DateTime::TimeToTicks(23, 59, 59));
    EXPECT_EQ(DateTime::TicksPerDay - 10, DateTime::TimeToTicks(23, 59, 59, 999, 999));
    EXPECT_EQ(0, DateTime::TimeToTicks(0, 0, 0, 0, 0));

    struct Case
    {
        int hour, minute, second, millisecond, microsecond;
        const char* message;
    };
    const Case cases[] = {
        {24, 0, 0, 0, 0, "As argument passed paramter 24:00:00 are out of range."},
        {0, 60, 0, 0, 0, "As argument passed paramter 00:60:00 are out of range."},
        {0, 0, 60, 0, 0, "As argument passed paramter 00:00:60 are out of range."},
        {-1, 0, 0, 0, 0, "As argument passed paramter -1:00:00 are out of range."},
        {23, 59, 59, 1000, 0, "As argument passed paramter 23:59:59.1000:000 are out of range."},
        {23, 59, 59, 0, 1000, "As argument passed paramter 23:59:59.000:1000 are out of range."},
        {0, 0, 0, -1, 0, "As argument passed paramter 00:00:00.-01:000 are out of range."},
        // The fraction is checked before the hour, minute and second.
        {24, 0, 0, 1000, 0, "As argument passed paramter 24:00:00.1000:000 are out of range."},
    };
    for (const auto& c : cases)
    {
        ExpectThrowsMessage(
            [&] { DateTime::TimeToTicks(c.hour, c.minute, c.second, c.millisecond, c.microsecond); }, c.message);
        ExpectThrowsMessage(
            [&] { DateTime(2024, 1, 1, c.hour, c.minute, c.second, c.millisecond, c.microsecond); }, c.message);
    }
    // The date is checked before the time.
    ExpectThrowsMessage([] { DateTime(2023, 2, 29, 24, 0, 0, 0, 0); },
                        "As argument passed paramter 2023-02-29 are out of range.");
}

TEST(DateTimeTest, FromIso8601String)
{
    const DateTime withoutFraction = DateTime::FromIso8601String(String("2024-02-29T13:05:09"));
    EXPECT_EQ(DateTimeKind::Utc, withoutFraction.GetKind());
    EXPECT_EQ(DateTime::DateToTicks(2024, 2, 29) + DateTime::TimeToTicks(13, 5, 9), withoutFraction.GetTicks());
    EXPECT_EQ(DateTimeKind::Utc, DateTime::FromIso8601String(String("2024-02-29T13:05:09.123456")).GetKind());

    const char* rejected[] = {
        "",
        "2024-02-29T13:05:09.123",
        "2024-02-29T13:05:09.1234567",
        "2024-02-29T13:05:09Z",
        "2024-02-29T13:05:09.123456Z",
        "2024-02-29T13:05:09.",
        "24-02-29T13:05:09",
        "02024-02-29T13:05:09",
        "2024-02-29 13:05:09",
        "2024-02-29t13:05:09",
        "2024-2-29T13:05:09",
        "2024-02-29T13:05",
        "2024-02-29T13:5:09",
        "2024-02-29T13:05:0x",
        "2024-02-29T13:05:09.12345a",
        "2024-02-29T13:05:09,123456",
        "+024-02-29T13:05:09",
        "-024-02-29T13:05:09",
        "2024-02-29T13:05:09 ",
        " 2024-02-29T13:05:09",
        "2024/02/29T13:05:09",
    };
    for (const char* text : rejected)
    {
        ExpectThrowsMessage([&] { DateTime::FromIso8601String(String(text)); },
                            std::string("The supplied string '") + text +
                                "' does not match the following format: YYYY-MM-DDTHH:mm:ss.SSSSSS");
    }

    // Well-formed texts with values out of range fail with the constructor's messages.
    ExpectThrowsMessage([] { DateTime::FromIso8601String(String("2023-02-29T00:00:00")); },
                        "As argument passed paramter 2023-02-29 are out of range.");
    ExpectThrowsMessage([] { DateTime::FromIso8601String(String("0000-01-01T00:00:00")); },
                        "As argument passed paramter 0000-01-01 are out of range.");
    ExpectThrowsMessage([] { DateTime::FromIso8601String(String("2024-02-29T24:00:00.000000")); },
                        "As argument passed paramter 24:00:00 are out of range.");
}

TEST(DateTimeTest, FormattingAndStreamPrintTheIsoText)
{
    const DateTime t(2024, 2, 29, 13, 5, 9, 123, 456, DateTimeKind::Utc);
    EXPECT_EQ("at 2024-02-29T13:05:09.123456.", String::Format("at {0}.", t).GetStdString());
    EXPECT_EQ("[2024-02-29T13:05:09.123456  ]", String::Format("[{:<28}]", t).GetStdString());
    std::ostringstream stream;
    stream << t;
    EXPECT_EQ("2024-02-29T13:05:09.123456", stream.str());
}

TEST(DateTimeTest, NowIsUtcInWholeMicroseconds)
{
    for (const DateTime& t : {DateTime::GetUtcNow(), DateTime::Now()})
    {
        EXPECT_EQ(DateTimeKind::Utc, t.GetKind());
        EXPECT_EQ(0, t.GetTicks() % 10);
        EXPECT_GE(t.GetYear(), 2024);
    }
}

} // namespace
