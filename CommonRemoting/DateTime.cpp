#include "CommonRemoting/DateTime.hpp"

#include <algorithm>

namespace CommonRemoting
{

const std::int32_t DateTime::daysToMonth365[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
const std::int32_t DateTime::daysToMonth366[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
const DateTime DateTime::MinValue{0};
const DateTime DateTime::MaxValue{3155378975999999999ull};

namespace
{
const std::int32_t* DaysTable(std::int32_t year)
{
    return DateTime::IsLeapYear(year) ? DateTime::daysToMonth366 : DateTime::daysToMonth365;
}
} // namespace

bool DateTime::IsLeapYear(std::int32_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::uint64_t DateTime::DateToTicks(std::int32_t year, std::int32_t month, std::int32_t day)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12)
    {
        return 0;
    }
    const std::int32_t* table = DaysTable(year);
    if (day < 1 || day > table[month] - table[month - 1])
    {
        return 0;
    }
    std::int64_t n = year - 1;
    std::int64_t days = n * 365 + n / 4 - n / 100 + n / 400 + table[month - 1] + day - 1;
    return static_cast<std::uint64_t>(days) * TicksPerDay;
}

std::uint64_t DateTime::TimeToTicks(std::int32_t hour, std::int32_t minute, std::int32_t second,
    std::int32_t millisecond)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
    {
        return 0;
    }
    std::int64_t seconds = static_cast<std::int64_t>(hour) * 3600 + minute * 60 + second;
    return static_cast<std::uint64_t>(seconds * 10000000 + static_cast<std::int64_t>(millisecond) * 10000);
}

std::int32_t DateTime::GetDatePart(std::int32_t part) const
{
    auto n = static_cast<std::int64_t>(GetTicks() / TicksPerDay);
    std::int64_t y400 = n / 146097;
    n %= 146097;
    std::int64_t y100 = n / 36524;
    if (y100 == 4)
    {
        y100 = 3;
    }
    n -= y100 * 36524;
    std::int64_t y4 = n / 1461;
    n -= y4 * 1461;
    std::int64_t y1 = n / 365;
    if (y1 == 4)
    {
        y1 = 3;
    }
    if (part == Year)
    {
        return static_cast<std::int32_t>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    }
    n -= y1 * 365;
    if (part == DayOfYear)
    {
        return static_cast<std::int32_t>(n + 1);
    }
    bool leap = y1 == 3 && (y4 != 24 || y100 == 3);
    const std::int32_t* table = leap ? daysToMonth366 : daysToMonth365;
    std::int32_t month = 1;
    while (month < 12 && n >= table[month])
    {
        ++month;
    }
    if (part == Month)
    {
        return month;
    }
    return static_cast<std::int32_t>(n - table[month - 1] + 1);
}

DateTime DateTime::AddMonths(std::int32_t months) const
{
    std::int32_t year = GetDatePart(Year);
    std::int32_t month = GetDatePart(Month);
    std::int32_t day = GetDatePart(Day);
    month += months % 12;
    year += months / 12;
    if (month > 12)
    {
        year += 1;
        month -= 12;
    }
    else if (month < 1)
    {
        year -= 1;
        month += 12;
    }
    if (year >= 1 && year <= 9999)
    {
        const std::int32_t* table = DaysTable(year);
        day = std::min(day, table[month] - table[month - 1]);
    }
    std::uint64_t ticks = DateToTicks(year, month, day) + GetTicks() % TicksPerDay;
    std::uint64_t kind = (this->data & (1ull << 63)) != 0 ? (1ull << 63) : (this->data & ~TicksMask);
    return DateTime((ticks & TicksMask) | kind);
}

} // namespace CommonRemoting
