#include "Kiv/DateTime.hpp"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <ostream>
#include <type_traits>

#include "Kiv/Exception.hpp"

namespace Kiv
{

// The binary form is the object itself: one word that files and remote calls carry.
static_assert(sizeof(DateTime) == 8);
static_assert(std::is_trivially_copyable_v<DateTime>);

namespace
{

constexpr std::int64_t MinUnixMicroseconds = -62135596800000000;
constexpr std::int64_t MaxUnixMicroseconds = 253402300799999999;

constexpr const char* Iso8601FormatMessage =
    "The supplied string '{0}' does not match the following format: YYYY-MM-DDTHH:mm:ss.SSSSSS";

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The caller has checked that every character is a digit.
int ToNumber(std::string_view digits)
{
    int value = 0;
    for (const char c : digits)
    {
        value = value * 10 + (c - '0');
    }
    return value;
}

bool AreDigits(std::string_view text)
{
    for (const char c : text)
    {
        if (!IsDigit(c))
        {
            return false;
        }
    }
    return true;
}

// The date is checked before the time, so a text with both wrong names the date.
std::int64_t ToTicks(int year, int month, int day, int hour, int minute, int second, int millisecond,
                     int microsecond)
{
    const std::int64_t date = DateTime::DateToTicks(year, month, day);
    return date + DateTime::TimeToTicks(hour, minute, second, millisecond, microsecond);
}

} // namespace

DateTime::DateTime(std::int64_t ticks, DateTimeKind kind)
{
    if (static_cast<std::uint64_t>(ticks) > static_cast<std::uint64_t>(MaxTicks))
    {
        throw Exception("As argument passed ticks {0} are out of range.", ticks);
    }
    // A kind beyond two bits would spill into the ticks or set the bit that FromBinary
    // refuses, so the value could not be read back.
    if (kind != DateTimeKind::Unspecified && kind != DateTimeKind::Utc)
    {
        throw Exception("DateTime kind is unknown.");
    }
    value = static_cast<std::uint64_t>(ticks) | (static_cast<std::uint64_t>(kind) << KindShift);
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   int microsecond, DateTimeKind kind)
    : DateTime(ToTicks(year, month, day, hour, minute, second, millisecond, microsecond), kind)
{
}

DateTime DateTime::GetUtcNow()
{
    timespec now{};
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0)
    {
        throw Exception("clock_gettime(CLOCK_REALTIME) failed: {0}", std::strerror(errno));
    }
    const std::int64_t nanoseconds = static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    return FromUnixTimeMicroseconds(nanoseconds / 1000);
}

DateTime DateTime::Now()
{
    return GetUtcNow();
}

DateTime DateTime::FromUnixTime(std::int32_t seconds)
{
    return DateTime(std::int64_t{seconds} * TicksPerSecond + UnixEpochTicks, DateTimeKind::Utc);
}

DateTime DateTime::FromUnixTimeMicroseconds(std::int64_t microseconds)
{
    if (microseconds < MinUnixMicroseconds || microseconds > MaxUnixMicroseconds)
    {
        throw Exception("As argument passed microseconds {0} are out of range.", microseconds);
    }
    return DateTime(microseconds * 10 + UnixEpochTicks, DateTimeKind::Utc);
}

DateTime DateTime::FromOpcUaTime(std::int64_t opcUaTime)
{
    // Compared before adding, so that no value near the 64-bit limits overflows.
    if (opcUaTime < -OpcUaEpochTicks || opcUaTime > MaxTicks - OpcUaEpochTicks)
    {
        throw Exception("As argument passed opcUaTime {0} are out of range.", opcUaTime);
    }
    return DateTime(opcUaTime + OpcUaEpochTicks, DateTimeKind::Utc);
}

DateTime DateTime::FromBinary(std::uint64_t value)
{
    if ((value >> 63) != 0)
    {
        throw Exception("DateTime kind is unknown.");
    }
    // The word comes from files and the wire: ticks beyond 9999-12-31 are refused like
    // every other out-of-range tick count.
    return DateTime(static_cast<std::int64_t>(value & TicksMask), static_cast<DateTimeKind>(value >> KindShift));
}

DateTime DateTime::FromIso8601String(const String& text)
{
    const std::string_view t(text.CStr(), text.Length());
    // Fixed positions: every character between the separators must be a digit, so the
    // separators can only sit here.
    const bool withFraction = t.size() == 26;
    const bool shapeMatches =
        (t.size() == 19 || withFraction) && t[4] == '-' && t[7] == '-' && t[10] == 'T' && t[13] == ':' &&
        t[16] == ':' && AreDigits(t.substr(0, 4)) && AreDigits(t.substr(5, 2)) && AreDigits(t.substr(8, 2)) &&
        AreDigits(t.substr(11, 2)) && AreDigits(t.substr(14, 2)) && AreDigits(t.substr(17, 2)) &&
        (!withFraction || (t[19] == '.' && AreDigits(t.substr(20, 6))));
    if (!shapeMatches)
    {
        throw Exception(Iso8601FormatMessage, text);
    }
    const int millisecond = withFraction ? ToNumber(t.substr(20, 3)) : 0;
    const int microsecond = withFraction ? ToNumber(t.substr(23, 3)) : 0;
    return DateTime(ToNumber(t.substr(0, 4)), ToNumber(t.substr(5, 2)), ToNumber(t.substr(8, 2)),
                    ToNumber(t.substr(11, 2)), ToNumber(t.substr(14, 2)), ToNumber(t.substr(17, 2)), millisecond,
                    microsecond, DateTimeKind::Utc);
}

bool DateTime::IsLeapYear(int year)
{
    if (year < 1 || year > 9999)
    {
        throw Exception("As argument passed year {0} is out of range.", year);
    }
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

std::int64_t DateTime::DateToTicks(int year, int month, int day)
{
    if (year >= 1 && year <= 9999 && month >= 1 && month <= 12)
    {
        const auto& table = IsLeapYear(year) ? daysToMonth366 : daysToMonth365;
        if (day >= 1 && day <= table[month] - table[month - 1])
        {
            const std::int64_t y = year - 1;
            const std::int64_t days = y * 365 + y / 4 - y / 100 + y / 400 + table[month - 1] + day - 1;
            return days * TicksPerDay;
        }
    }
    throw Exception("As argument passed paramter {:04}-{:02}-{:02} are out of range.", year, month, day);
}

std::int64_t DateTime::TimeToTicks(int hour, int minute, int second)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    {
        throw Exception("As argument passed paramter {:02}:{:02}:{:02} are out of range.", hour, minute, second);
    }
    return (std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 + second) * TicksPerSecond;
}

std::int64_t DateTime::TimeToTicks(int hour, int minute, int second, int millisecond, int microsecond)
{
    if (millisecond < 0 || millisecond > 999 || microsecond < 0 || microsecond > 999)
    {
        throw Exception("As argument passed paramter {:02}:{:02}:{:02}.{:03}:{:03} are out of range.", hour, minute,
                        second, millisecond, microsecond);
    }
    return TimeToTicks(hour, minute, second) + std::int64_t{millisecond} * TicksPerMillisecond +
           std::int64_t{microsecond} * 10;
}

std::int64_t DateTime::GetTicks() const
{
    return static_cast<std::int64_t>(value & TicksMask);
}

DateTimeKind DateTime::GetKind() const
{
    return static_cast<DateTimeKind>(value >> KindShift);
}

int DateTime::GetDatePart(DatePart part) const
{
    constexpr int daysPer400Years = 146097;
    constexpr int daysPer100Years = 36524;
    constexpr int daysPer4Years = 1461;
    constexpr int daysPerYear = 365;

    int days = static_cast<int>(GetTicks() / TicksPerDay);
    const int n400 = days / daysPer400Years;
    days -= n400 * daysPer400Years;
    int n100 = days / daysPer100Years;
    // The last day of a 400-year period belongs to its fourth century.
    if (n100 == 4)
    {
        n100 = 3;
    }
    days -= n100 * daysPer100Years;
    const int n4 = days / daysPer4Years;
    days -= n4 * daysPer4Years;
    int n1 = days / daysPerYear;
    // The last day of a 4-year period belongs to its leap year.
    if (n1 == 4)
    {
        n1 = 3;
    }
    if (part == DatePart::Year)
    {
        return n400 * 400 + n100 * 100 + n4 * 4 + n1 + 1;
    }
    const int dayOfYear = days - n1 * daysPerYear;
    if (part == DatePart::DayOfYear)
    {
        return dayOfYear + 1;
    }
    const bool leapYear = n1 == 3 && (n4 != 24 || n100 == 3);
    const auto& table = leapYear ? daysToMonth366 : daysToMonth365;
    int month = dayOfYear / 64;
    while (dayOfYear >= table[month])
    {
        ++month;
    }
    if (part == DatePart::Month)
    {
        return month;
    }
    return dayOfYear - table[month - 1] + 1;
}

int DateTime::GetYear() const
{
    return GetDatePart(DatePart::Year);
}

int DateTime::GetMonth() const
{
    return GetDatePart(DatePart::Month);
}

int DateTime::GetDay() const
{
    return GetDatePart(DatePart::Day);
}

int DateTime::GetHour() const
{
    return static_cast<int>((GetTicks() % TicksPerDay) / TicksPerHour);
}

int DateTime::GetMinute() const
{
    return static_cast<int>((GetTicks() % TicksPerHour) / TicksPerMinute);
}

int DateTime::GetSecond() const
{
    return static_cast<int>((GetTicks() % TicksPerMinute) / TicksPerSecond);
}

int DateTime::GetMillisecond() const
{
    return static_cast<int>((GetTicks() % TicksPerSecond) / TicksPerMillisecond);
}

int DateTime::GetMicrosecond() const
{
    return static_cast<int>((GetTicks() % TicksPerMillisecond) / 10);
}

bool DateTime::IsEmpty() const
{
    return value == 0;
}

std::uint64_t DateTime::ToBinary() const
{
    return value;
}

std::int64_t DateTime::ToUnixTime() const
{
    return (GetTicks() - UnixEpochTicks) / TicksPerSecond;
}

std::int64_t DateTime::ToUnixTimeMicroseconds() const
{
    return (GetTicks() - UnixEpochTicks) / 10;
}

std::uint64_t DateTime::ToUnixMicrosecondTicks() const
{
    return static_cast<std::uint64_t>(ToUnixTimeMicroseconds());
}

std::uint64_t DateTime::ToOpcUaTime() const
{
    return static_cast<std::uint64_t>(GetTicks()) - static_cast<std::uint64_t>(OpcUaEpochTicks);
}

String DateTime::ToIso8601String() const
{
    const String date = String::Format("{:04}-{:02}-{:02}", GetYear(), GetMonth(), GetDay());
    const String time = String::Format("{:02}:{:02}:{:02}", GetHour(), GetMinute(), GetSecond());
    const String fraction = String::Format("{:03}{:03}", GetMillisecond(), GetMicrosecond());
    return String::Format("{0}T{1}.{2}", date, time, fraction);
}

std::ostream& operator<<(std::ostream& os, const DateTime& dateTime)
{
    const String text = dateTime.ToIso8601String();
    return os.write(text.CStr(), static_cast<std::streamsize>(text.Length()));
}

} // namespace Kiv
