#pragma once

#include <cstdint>

namespace CommonRemoting
{

// A calendar date and time of the library: bits 0-61 are 100 ns ticks since
// 0001-01-01 00:00:00, bits 62 and 63 two kind flags carried along.
class DateTime
{
public:
    static constexpr std::uint64_t TicksPerDay = 864000000000ull;
    static constexpr std::uint64_t TicksMask = 0x3FFFFFFFFFFFFFFFull;
    static const std::int32_t daysToMonth365[13];
    static const std::int32_t daysToMonth366[13];
    static const DateTime MinValue;
    static const DateTime MaxValue;

    enum DatePart : std::int32_t
    {
        Year = 0,
        DayOfYear = 1,
        Month = 2,
        Day = 3
    };

public:
    constexpr DateTime() noexcept = default;
    constexpr explicit DateTime(std::uint64_t data) noexcept : data(data) {}

    constexpr std::uint64_t GetData() const noexcept { return this->data; }
    constexpr std::uint64_t GetTicks() const noexcept { return this->data & TicksMask; }

    // Ticks of midnight of the date; 0 for an invalid date.
    static std::uint64_t DateToTicks(std::int32_t year, std::int32_t month, std::int32_t day);
    // Ticks of the time of day; 0 for an invalid time.
    static std::uint64_t TimeToTicks(std::int32_t hour, std::int32_t minute, std::int32_t second,
        std::int32_t millisecond);

    std::int32_t GetDatePart(std::int32_t part) const;
    DateTime AddMonths(std::int32_t months) const;

    static bool IsLeapYear(std::int32_t year);

private:
    std::uint64_t data = 0;
};

} // namespace CommonRemoting
