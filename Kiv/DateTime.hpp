#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>

#include <fmt/core.h>

#include "Kiv/BasicString.hpp"

namespace Kiv
{

// Two bits of a DateTime; 2 and 3 are not valid kinds.
enum class DateTimeKind : std::uint8_t
{
    Unspecified = 0,
    Utc = 1,
};

// A point in time: 100-nanosecond ticks since 0001-01-01 00:00:00 of the proleptic Gregorian
// calendar in bits 0 to 61 and the kind in bits 62 and 63 of one 64-bit word, which is also
// the binary form carried by files and remote calls. Every constructor and factory keeps the
// ticks within 0 to MaxTicks (9999-12-31 23:59:59.9999999) and the kind valid.
class DateTime
{
public:
    static constexpr std::int64_t TicksPerMillisecond = 10000;
    static constexpr std::int64_t TicksPerSecond = 10000000;
    static constexpr std::int64_t TicksPerMinute = 600000000;
    static constexpr std::int64_t TicksPerHour = 36000000000;
    static constexpr std::int64_t TicksPerDay = 864000000000;
    static constexpr std::int64_t MaxTicks = 3155378975999999999;
    static constexpr std::int64_t UnixEpochTicks = 621355968000000000;  // 1970-01-01
    static constexpr std::int64_t OpcUaEpochTicks = 504911232000000000; // 1601-01-01

public:
    // The empty value: 0 ticks, kind Unspecified.
    DateTime() = default;
    // Throws Kiv::Exception when ticks is negative or beyond MaxTicks, or the kind is invalid.
    explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
             int microsecond, DateTimeKind kind = DateTimeKind::Unspecified);

public:
    // The real-time clock in whole microseconds, kind Utc.
    static DateTime GetUtcNow();
    // No local-time conversion: the same as GetUtcNow.
    static DateTime Now();
    static DateTime FromUnixTime(std::int32_t seconds);
    static DateTime FromUnixTimeMicroseconds(std::int64_t microseconds);
    static DateTime FromOpcUaTime(std::int64_t opcUaTime);
    static DateTime FromBinary(std::uint64_t value);
    // Reads exactly "YYYY-MM-DDTHH:mm:ss" or "YYYY-MM-DDTHH:mm:ss.SSSSSS"; kind Utc.
    static DateTime FromIso8601String(const String& text);

    static bool IsLeapYear(int year);
    static std::int64_t DateToTicks(int year, int month, int day);
    static std::int64_t TimeToTicks(int hour, int minute, int second);
    static std::int64_t TimeToTicks(int hour, int minute, int second, int millisecond, int microsecond);

public:
    std::int64_t GetTicks() const;
    DateTimeKind GetKind() const;

    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetMillisecond() const;
    int GetMicrosecond() const;

    bool IsEmpty() const;
    // The whole word, kind bits included.
    std::uint64_t ToBinary() const;
    // Seconds since 1970-01-01, truncated toward zero. 64 bits wide: the range reaches 9999.
    std::int64_t ToUnixTime() const;
    // Microseconds since 1970-01-01, truncated toward zero.
    std::int64_t ToUnixTimeMicroseconds() const;
    // ToUnixTimeMicroseconds as an unsigned number: times before 1970 wrap around.
    std::uint64_t ToUnixMicrosecondTicks() const;
    // Ticks since 1601-01-01; times before 1601 wrap around.
    std::uint64_t ToOpcUaTime() const;
    // "YYYY-MM-DDTHH:mm:ss.SSSSSS": microsecond precision, no zone designator whatever the kind.
    String ToIso8601String() const;

private:
    enum class DatePart
    {
        Year = 0,
        DayOfYear = 1,
        Month = 2,
        Day = 3,
    };

    static constexpr std::uint64_t TicksMask = (std::uint64_t{1} << 62) - 1;
    static constexpr int KindShift = 62;

    // Days before each month, for common and for leap years.
    static constexpr std::array<int, 13> daysToMonth365 = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
    static constexpr std::array<int, 13> daysToMonth366 = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

    int GetDatePart(DatePart part) const;

private:
    std::uint64_t value = 0;
};

// Writes ToIso8601String; this is also how a DateTime prints as a formatting argument.
std::ostream& operator<<(std::ostream& os, const DateTime& dateTime);

} // namespace Kiv

template <>
struct fmt::formatter<Kiv::DateTime, char> : fmt::formatter<fmt::string_view, char>
{
    template <class FormatContext>
    auto format(const Kiv::DateTime& dateTime, FormatContext& ctx) const
    {
        const Kiv::String text = dateTime.ToIso8601String();
        return fmt::formatter<fmt::string_view, char>::format(fmt::string_view(text.data(), text.size()), ctx);
    }
};
