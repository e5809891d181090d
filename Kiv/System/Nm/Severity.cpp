#include "Kiv/System/Nm/Severity.hpp"

namespace Kiv::System::Nm
{

const Kiv::EnumDictionary<Severity>& GetEnumDictionary(Severity)
{
    static const Kiv::EnumDictionary<Severity> dictionary("",
        {
            {Severity::Internal, "Internal"},
            {Severity::Info, "Info"},
            {Severity::Warning, "Warning"},
            {Severity::Error, "Error"},
            {Severity::Critical, "Critical"},
            {Severity::Fatal, "Fatal"},
            {Severity::Emerge, "Emerge"},
            {Severity::Default, "Default"},
        });
    return dictionary;
}

std::ostream& operator<<(std::ostream& os, Severity value)
{
    return Kiv::WriteEnumString(os, value);
}

std::istream& operator>>(std::istream& is, Severity& value)
{
    return Kiv::ReadEnumString(is, value);
}

} // namespace Kiv::System::Nm
