#include "Kiv/System/Commons/Chrono/DurationUnit.hpp"

#include <istream>
#include <ostream>

namespace Kiv::System::Commons::Chrono
{

const Kiv::EnumDictionary<DurationUnit>& GetEnumDictionary(DurationUnit)
{
    static const Kiv::EnumDictionary<DurationUnit> dictionary(
        "", {
                {DurationUnit::None, ""},
                {DurationUnit::Nanoseconds, "ns"},
                {DurationUnit::Microseconds, "us"},
                {DurationUnit::Milliseconds, "ms"},
                {DurationUnit::Seconds, "s"},
                {DurationUnit::Minutes, "m"},
                {DurationUnit::Hours, "h"},
            });
    return dictionary;
}

std::ostream& operator<<(std::ostream& os, DurationUnit unit)
{
    return Kiv::WriteEnumString(os, unit);
}

std::istream& operator>>(std::istream& is, DurationUnit& unit)
{
    return Kiv::ReadEnumString(is, unit);
}

} // namespace Kiv::System::Commons::Chrono
