#include "Kiv/System/Commons/Net/TlsAlertLevel.hpp"

namespace Kiv::System::Commons::Net
{

const Kiv::EnumDictionary<TlsAlertLevel>& GetEnumDictionary(TlsAlertLevel)
{
    static const Kiv::EnumDictionary<TlsAlertLevel> dictionary(
        "", {
                {TlsAlertLevel::None, "None"},
                {TlsAlertLevel::Warning, "Warning"},
                {TlsAlertLevel::Fatal, "Fatal"},
            });
    return dictionary;
}

std::ostream& operator<<(std::ostream& os, TlsAlertLevel value)
{
    return Kiv::WriteEnumString(os, value);
}

std::istream& operator>>(std::istream& is, TlsAlertLevel& value)
{
    return Kiv::ReadEnumString(is, value);
}

} // namespace Kiv::System::Commons::Net
