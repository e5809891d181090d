#include "Kiv/System/Commons/Chrono/Duration.hpp"

#include <iomanip>
#include <ios>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>

#include "Kiv/Enum.hpp"
#include "Kiv/System/Commons/ParseException.hpp"

namespace Kiv::System::Commons::Chrono
{

namespace
{

// Duration texts come from configuration documents: an oversized product
// wraps as the two's-complement result instead of being undefined.
std::int64_t WrappingMultiply(std::int64_t value, std::int64_t factor) noexcept
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(value) * static_cast<std::uint64_t>(factor));
}

// The longest unit text that TryParse reads as one word.
constexpr std::streamsize MaxUnitTextLength = 15;

} // namespace

std::int64_t Duration::GetMicroseconds() const noexcept
{
    switch (this->unit)
    {
    case DurationUnit::Nanoseconds:
        return this->value / 1000;
    case DurationUnit::Microseconds:
        return this->value;
    case DurationUnit::Milliseconds:
        return WrappingMultiply(this->value, 1000);
    case DurationUnit::Seconds:
        return WrappingMultiply(this->value, 1000000);
    case DurationUnit::Minutes:
        return WrappingMultiply(this->value, 60000000);
    case DurationUnit::Hours:
        return WrappingMultiply(this->value, 3600000000);
    case DurationUnit::None:
        break;
    }
    return -1;
}

void Duration::GetDuration(std::chrono::nanoseconds& result) const noexcept
{
    result = std::chrono::nanoseconds(WrappingMultiply(this->GetMicroseconds(), 1000));
}

void Duration::GetDuration(std::chrono::microseconds& result) const noexcept
{
    result = std::chrono::microseconds(this->GetMicroseconds());
}

void Duration::GetDuration(std::chrono::milliseconds& result) const noexcept
{
    result = std::chrono::milliseconds(this->GetMicroseconds() / 1000);
}

void Duration::GetDuration(std::chrono::seconds& result) const noexcept
{
    result = std::chrono::seconds(this->GetMicroseconds() / 1000000);
}

void Duration::GetDuration(std::chrono::minutes& result) const noexcept
{
    result = std::chrono::minutes(this->GetMicroseconds() / 60000000);
}

void Duration::GetDuration(std::chrono::hours& result) const noexcept
{
    result = std::chrono::hours(this->GetMicroseconds() / 3600000000);
}

bool Duration::TryParse(const char* text, Duration& duration)
{
    if (text == nullptr)
    {
        return false;
    }
    std::istringstream input{std::string(text)};
    std::int64_t number = 0;
    if (!(input >> number))
    {
        return false;
    }
    duration.value = number;
    if (input.peek() == std::char_traits<char>::eof())
    {
        duration.unit = DurationUnit::Nanoseconds;
        return true;
    }

    std::string word;
    input >> std::setw(MaxUnitTextLength) >> word;
    std::istringstream unitInput(word);
    DurationUnit unit = duration.unit;
    if (!input || !(unitInput >> unit))
    {
        return false;
    }
    duration.unit = unit;
    return true;
}

Duration Duration::Parse(const char* text)
{
    Duration duration;
    if (!TryParse(text, duration))
    {
        throw ParseException("Invalid duration string: '{0}'", text != nullptr ? text : "");
    }
    return duration;
}

String Duration::ToString() const
{
    std::ostringstream output;
    output << *this;
    return String(output.str());
}

std::ostream& operator<<(std::ostream& os, const Duration& duration)
{
    // Enum::ToString names the enumeration and the value when the unit has no
    // entry in the table.
    const String unitText = Kiv::Enum<DurationUnit>(duration.GetUnit()).ToString();
    return os << duration.GetValue() << unitText;
}

std::ostream& operator<<(std::ostream& os, std::chrono::microseconds duration)
{
    return os << duration.count() << "us";
}

} // namespace Kiv::System::Commons::Chrono
