#include "Kiv/System/Commons/Net/ShutdownMode.hpp"

namespace Kiv::System::Commons::Net
{

const Kiv::EnumDictionary<ShutdownMode>& GetEnumDictionary(ShutdownMode)
{
    static const Kiv::EnumDictionary<ShutdownMode> dictionary(
        "", {
                {ShutdownMode::None, "None"},
                {ShutdownMode::Read, "Read"},
                {ShutdownMode::Write, "Write"},
                {ShutdownMode::ReadWrite, "ReadWrite"},
            });
    return dictionary;
}

std::ostream& operator<<(std::ostream& os, ShutdownMode value)
{
    return Kiv::WriteEnumString(os, value);
}

std::istream& operator>>(std::istream& is, ShutdownMode& value)
{
    return Kiv::ReadEnumString(is, value);
}

} // namespace Kiv::System::Commons::Net
