#include "Kiv/System/Rsc/Services/RscStringEncoding.hpp"

#include <istream>
#include <ostream>

namespace Kiv::System::Rsc::Services
{

const Kiv::EnumDictionary<RscStringEncoding>& GetEnumDictionary(RscStringEncoding)
{
    static const Kiv::EnumDictionary<RscStringEncoding> dictionary("",
        {
            {RscStringEncoding::None, "None"},
            {RscStringEncoding::Ansi, "Ansi"},
            {RscStringEncoding::Utf8, "Utf8"},
            {RscStringEncoding::Utf16, "Utf16"},
        });
    return dictionary;
}

std::ostream& operator<<(std::ostream& os, RscStringEncoding value)
{
    return Kiv::WriteEnumString(os, value);
}

std::istream& operator>>(std::istream& is, RscStringEncoding& value)
{
    return Kiv::ReadEnumString(is, value);
}

} // namespace Kiv::System::Rsc::Services
