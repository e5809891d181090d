// Durations: parsing, conversions through whole microseconds, text forms;
// stopwatches and timeout watches.
#include "Kiv/System/Commons/Chrono/Duration.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>

#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Chrono/DurationUnit.hpp"
#include "Kiv/System/Commons/Chrono/Stopwatch.hpp"
#include "Kiv/System/Commons/Chrono/TimeoutWatch.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/ParseException.hpp"

namespace
{

using namespace Kiv::System::Commons::Chrono;
using Kiv::System::Commons::InvalidOperationException;
using Kiv::System::Commons::ParseException;

constexpr DurationUnit OutsideTable = static_cast<DurationUnit>(42);

struct ParseCase
{
    const char* text;
    bool parses;
    std::int64_t value;
    DurationUnit unit;
};

TEST(DurationTest, TryParseReadsANumberAndAnOptionalUnit)
{
    const ParseCase cases[] = {
        {"100ms", true, 100, DurationUnit::Milliseconds},
        {"100 ms", true, 100, DurationUnit::Milliseconds},
        {"100", true, 100, DurationUnit::Nanoseconds},
        {"5h", true, 5, DurationUnit::Hours},
        {"  -7us", true, -7, DurationUnit::Microseconds},
        {"2m", true, 2, DurationUnit::Minutes},
        {"3s rest is ignored", true, 3, DurationUnit::Seconds},
        {"100xs", false, 0, DurationUnit::None},
        {"ms", false, 0, DurationUnit::None},
        {"100   ", false, 0, DurationUnit::None},
        {"", false, 0, DurationUnit::None},
        {"1 week", false, 0, DurationUnit::None},
        {"100MS", false, 0, DurationUnit::None},
        {"100 msmsmsmsmsmsmsmsms", false, 0, DurationUnit::None},
        // Out of the 64-bit range: refused, not wrapped.
        {"99999999999999999999ms", false, 0, DurationUnit::None},
    };
    for (const ParseCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        Duration duration;
        ASSERT_EQ(c.parses, Duration::TryParse(c.text, duration));
        if (c.parses)
        {
            EXPECT_EQ(Duration(c.value, c.unit), duration);
        }
    }
    Duration untouched(4, DurationUnit::Seconds);
    EXPECT_FALSE(Duration::TryParse(nullptr, untouched));
    EXPECT_EQ(Duration(4, DurationUnit::Seconds), untouched);
}

TEST(DurationTest, ParseThrowsParseExceptionNamingTheText)
{
    EXPECT_EQ(Duration(250, DurationUnit::Milliseconds), Duration::Parse("250ms"));
    try
    {
        Duration::Parse("1 week");
        FAIL() << "no exception";
    }
    catch (const ParseException& e)
    {
        EXPECT_EQ("Invalid duration string: '1 week'", e.GetMessage().GetStdString());
    }
}

TEST(DurationTest, ConversionsGoThroughWholeMicroseconds)
{
    struct Case
    {
        Duration duration;
        std::int64_t microseconds;
    };
    const Case cases[] = {
        {Duration(1500, DurationUnit::Nanoseconds), 1},
        {Duration(-1500, DurationUnit::Nanoseconds), -1},
        {Duration(7, DurationUnit::Microseconds), 7},
        {Duration(3, DurationUnit::Milliseconds), 3000},
        {Duration(2, DurationUnit::Seconds), 2000000},
        {Duration(2, DurationUnit::Minutes), 120000000},
        {Duration(5, DurationUnit::Hours), 18000000000},
        {Duration(5, DurationUnit::None), -1},
        {Duration(5, OutsideTable), -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.duration.GetValue());
        EXPECT_EQ(c.microseconds, c.duration.GetMicroseconds());
    }

    const Duration duration(1500, DurationUnit::Nanoseconds);
    std::chrono::nanoseconds ns{};
    std::chrono::microseconds us{};
    duration.GetDuration(ns);
    duration.GetDuration(us);
    EXPECT_EQ(1000, ns.count());
    EXPECT_EQ(1, us.count());

    const Duration negative(-2500, DurationUnit::Milliseconds);
    std::chrono::milliseconds ms{};
    std::chrono::seconds s{};
    std::chrono::minutes min{};
    std::chrono::hours h{};
    negative.GetDuration(ms);
    negative.GetDuration(s);
    negative.GetDuration(min);
    Duration(150, DurationUnit::Minutes).GetDuration(h);
    EXPECT_EQ(-2500, ms.count());
    EXPECT_EQ(-2, s.count());
    EXPECT_EQ(0, min.count());
    EXPECT_EQ(2, h.count());
}

TEST(DurationTest, OversizedProductsWrapWithoutFaulting)
{
    const std::int64_t huge = std::numeric_limits<std::int64_t>::max();
    const auto wrapped = static_cast<std::int64_t>(static_cast<std::uint64_t>(huge) * 3600000000u);
    EXPECT_EQ(wrapped, Duration(huge, DurationUnit::Hours).GetMicroseconds());
    std::chrono::nanoseconds ns{};
    Duration(huge, DurationUnit::Microseconds).GetDuration(ns);
    EXPECT_EQ(static_cast<std::int64_t>(static_cast<std::uint64_t>(huge) * 1000u), ns.count());
}

TEST(DurationTest, TextFormsWriteTheNumberAndTheUnitText)
{
    EXPECT_EQ("2m", Duration(2, DurationUnit::Minutes).ToString().GetStdString());
    EXPECT_EQ("7", Duration(7, DurationUnit::None).ToString().GetStdString());
    EXPECT_EQ("-100ms", Duration(-100, DurationUnit::Milliseconds).ToString().GetStdString());

    std::ostringstream stream;
    stream << Duration(5, DurationUnit::Seconds) << ' ' << std::chrono::microseconds(15);
    EXPECT_EQ("5s 15us", stream.str());

    try
    {
        Duration(1, OutsideTable).ToString();
        FAIL() << "no exception";
    }
    catch (const Kiv::Exception& e)
    {
        EXPECT_EQ("Invalid value for Enum 'Kiv::Enum<Kiv::System::Commons::Chrono::DurationUnit>' occurs: 42",
                  e.GetMessage().GetStdString());
    }
}

TEST(DurationTest, UnitStreamsUseTheExactTexts)
{
    std::ostringstream written;
    written << DurationUnit::Microseconds;
    EXPECT_EQ("us", written.str());
    EXPECT_TRUE(written.good());
    std::ostringstream outside;
    outside << OutsideTable;
    EXPECT_TRUE(outside.fail());

    DurationUnit unit = DurationUnit::None;
    std::istringstream("ms") >> unit;
    EXPECT_EQ(DurationUnit::Milliseconds, unit);
    std::istringstream upper("MS");
    upper >> unit;
    EXPECT_TRUE(upper.fail());
    EXPECT_EQ(DurationUnit::Milliseconds, unit);
}

TEST(StopwatchTest, StartAndStopRefuseTheWrongState)
{
    Stopwatch watch;
    EXPECT_FALSE(watch.IsRunning());
    try
    {
        watch.Stop();
        FAIL() << "no exception";
    }
    catch (const InvalidOperationException& e)
    {
        EXPECT_EQ("Stopwatch is not running.", e.GetMessage().GetStdString());
    }

    const auto before = Stopwatch::Clock::now();
    watch.Start();
    try
    {
        watch.Start();
        FAIL() << "no exception";
    }
    catch (const InvalidOperationException& e)
    {
        EXPECT_EQ("Stopwatch is yet running.", e.GetMessage().GetStdString());
    }
    EXPECT_TRUE(watch.IsRunning());

    Stopwatch::TimePoint stopTime{};
    watch.Stop(&stopTime);
    const auto after = Stopwatch::Clock::now();
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_LE(before, stopTime);
    EXPECT_LE(stopTime, after);
    EXPECT_GE(watch.GetElapsedNanoseconds(), 0);
    EXPECT_LE(watch.GetElapsedNanoseconds(), (after - before).count());
}

TEST(TimeoutWatchTest, ReportsATimeoutOnceTheTimeoutHasPassed)
{
    // Its elapsed time is the clock's whole reading.
    const TimeoutWatch neverStarted(1000, false);
    EXPECT_EQ(TimeoutWatch::TimePoint{}, neverStarted.GetStartTime());
    EXPECT_TRUE(neverStarted.HasTimeout());

    const TimeoutWatch zero(0, true);
    EXPECT_TRUE(zero.HasTimeout());

    TimeoutWatch hour(std::chrono::nanoseconds(std::chrono::hours(1)).count(), true);
    EXPECT_FALSE(hour.HasTimeout());
    EXPECT_GE(hour.GetElapsedTime(), 0);

    hour.Start(-1);
    EXPECT_EQ(-1, hour.GetTimeout());
    EXPECT_TRUE(hour.HasTimeout());
}

} // namespace
