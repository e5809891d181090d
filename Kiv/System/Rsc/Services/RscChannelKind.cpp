#include "Kiv/System/Rsc/Services/RscChannelKind.hpp"

#include <istream>
#include <ostream>

namespace Kiv::System::Rsc::Services
{

const Kiv::EnumDictionary<RscChannelKind>& GetEnumDictionary(RscChannelKind)
{
    static const Kiv::EnumDictionary<RscChannelKind> dictionary("",
        {
            {RscChannelKind::None, "None"},
            {RscChannelKind::Tcp, "Tcp"},
            {RscChannelKind::Ipc, "Ipc"},
        });
    return dictionary;
}

std::ostream& operator<<(std::ostream& os, RscChannelKind value)
{
    return Kiv::WriteEnumString(os, value);
}

std::istream& operator>>(std::istream& is, RscChannelKind& value)
{
    return Kiv::ReadEnumString(is, value);
}

} // namespace Kiv::System::Rsc::Services
