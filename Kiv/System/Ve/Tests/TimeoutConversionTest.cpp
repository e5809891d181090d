#include <gtest/gtest.h>

#include <ctime>

#include <cstdint>

#include "Kiv/Exception.hpp"
#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/Internal/Linux/TimeoutConversion.hpp"

namespace Kiv::System::Ve::Internal::Linux::Tests
{
namespace
{

std::int64_t ToNanoseconds(const timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

std::int64_t Now(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return ToNanoseconds(now);
}

struct ClockCase
{
    TimeoutConversion::ClockId id;
    clockid_t posixClock;
};

TEST(TimeoutConversionTest, DeadlineIsTheClocksTimePlusTheTimeout)
{
    const ClockCase clocks[] = {
        {TimeoutConversion::ClockId::Realtime, CLOCK_REALTIME},
        {TimeoutConversion::ClockId::Monotonic, CLOCK_MONOTONIC},
    };
    const std::uint32_t timeouts[] = {0, 1, 999, 1000, 1500, 4294967295U};
    for (const ClockCase& clock : clocks)
    {
        for (std::uint32_t timeoutMs : timeouts)
        {
            SCOPED_TRACE(timeoutMs);
            timespec result{};
            const std::int64_t before = Now(clock.posixClock);
            TimeoutConversion::Convert(timeoutMs, result, clock.id);
            const std::int64_t after = Now(clock.posixClock);

            const std::int64_t offset = static_cast<std::int64_t>(timeoutMs) * 1000000LL;
            EXPECT_GE(result.tv_nsec, 0);
            EXPECT_LT(result.tv_nsec, 1000000000L);
            EXPECT_GE(ToNanoseconds(result), before + offset);
            EXPECT_LE(ToNanoseconds(result), after + offset);
        }
    }
}

TEST(TimeoutConversionTest, UnknownClockIsRefusedAndLeavesAZeroResult)
{
    timespec result{12, 34};
    try
    {
        TimeoutConversion::Convert(10, result, static_cast<TimeoutConversion::ClockId>(2));
        FAIL() << "nothing was thrown";
    }
    catch (const Exceptions::VeException& e)
    {
        EXPECT_EQ("Unknown clock requested.", e.GetMessage());
    }
    EXPECT_EQ(0, result.tv_sec);
    EXPECT_EQ(0, result.tv_nsec);
}

TEST(TimeoutConversionTest, NanosecondsSplitIntoSecondsAndNanoseconds)
{
    struct Case
    {
        std::int64_t nanoseconds;
        time_t seconds;
        long remainder;
    };
    const Case cases[] = {
        {0, 0, 0},
        {999999999, 0, 999999999},
        {1000000000, 1, 0},
        {2500000000LL, 2, 500000000},
        {1234567890123456789LL, 1234567890, 123456789},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nanoseconds);
        timespec result{};
        TimeoutConversion::NsAbsoluteToTimespec(c.nanoseconds, result);
        EXPECT_EQ(c.seconds, result.tv_sec);
        EXPECT_EQ(c.remainder, result.tv_nsec);
    }
}

// Regression: a time before the clock's epoch gave a negative nanosecond
// field, which the POSIX waits refuse instead of timing out.
TEST(TimeoutConversionTest, TimeBeforeTheEpochKeepsNanosecondsInRange)
{
    struct Case
    {
        std::int64_t nanoseconds;
        time_t seconds;
        long remainder;
    };
    const Case cases[] = {
        {-1, -1, 999999999},
        {-1000000000LL, -1, 0},
        {-2500000000LL, -3, 500000000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nanoseconds);
        timespec result{};
        TimeoutConversion::NsAbsoluteToTimespec(c.nanoseconds, result);
        EXPECT_EQ(c.seconds, result.tv_sec);
        EXPECT_EQ(c.remainder, result.tv_nsec);
    }
}

} // namespace
} // namespace Kiv::System::Ve::Internal::Linux::Tests
