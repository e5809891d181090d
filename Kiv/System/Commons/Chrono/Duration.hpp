#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Chrono/DurationUnit.hpp"

namespace Kiv::System::Commons::Chrono
{

// A count with a unit, as configuration documents write it: the number
// followed directly by the unit's text (100ms, 5s; a count without unit is
// the number alone).
//
// Conversions go through whole microseconds: GetMicroseconds first, then the
// requested unit, so 1500ns is 1us and 1000ns. Products wrap silently when
// they leave the 64-bit range.
class Duration
{
public:
    constexpr Duration() noexcept = default;
    constexpr Duration(std::int64_t value, DurationUnit unit) noexcept
        : value(value)
        , unit(unit)
    {
    }

    constexpr std::int64_t GetValue() const noexcept
    {
        return this->value;
    }

    constexpr DurationUnit GetUnit() const noexcept
    {
        return this->unit;
    }

    // Nanoseconds are truncated toward zero; -1 for a duration without unit
    // or with a unit outside the table.
    std::int64_t GetMicroseconds() const noexcept;

    // Nanoseconds are the microseconds times 1000; the coarser units are
    // divided, truncated toward zero.
    void GetDuration(std::chrono::nanoseconds& result) const noexcept;
    void GetDuration(std::chrono::microseconds& result) const noexcept;
    void GetDuration(std::chrono::milliseconds& result) const noexcept;
    void GetDuration(std::chrono::seconds& result) const noexcept;
    void GetDuration(std::chrono::minutes& result) const noexcept;
    void GetDuration(std::chrono::hours& result) const noexcept;

    // A signed decimal number (leading blanks skipped), then, unless the text
    // ends there, a unit text of at most 15 characters, with or without a
    // blank before it; a number alone counts nanoseconds. Text after the unit
    // is not looked at. On false the duration keeps the number when one was
    // read, and its unit.
    static bool TryParse(const char* text, Duration& duration);
    // Throws ParseException "Invalid duration string: '{0}'" for a text that
    // TryParse refuses.
    static Duration Parse(const char* text);

    // The text that the stream output writes.
    String ToString() const;

    friend constexpr bool operator==(const Duration&, const Duration&) noexcept = default;

private:
    std::int64_t value = 0;
    DurationUnit unit = DurationUnit::None;
};

// The value in decimal followed by the unit's text. A unit outside the table
// throws Kiv::Exception "Invalid value for Enum '{0}' occurs: {1}".
std::ostream& operator<<(std::ostream& os, const Duration& duration);

// The count followed by "us".
std::ostream& operator<<(std::ostream& os, std::chrono::microseconds duration);

} // namespace Kiv::System::Commons::Chrono
