#include "Kiv/System/Acf/ComponentCategory.hpp"

namespace Kiv::System::Acf
{

const Kiv::EnumDictionary<ComponentCategory>& GetEnumDictionary(ComponentCategory)
{
    static const Kiv::EnumDictionary<ComponentCategory> dictionary(
        "", {
                {ComponentCategory::None, "None"},
                {ComponentCategory::System, "System"},
                {ComponentCategory::Service, "Service"},
                {ComponentCategory::Custom, "Custom"},
            });
    return dictionary;
}

std::ostream& operator<<(std::ostream& os, ComponentCategory value)
{
    return Kiv::WriteEnumString(os, value);
}

std::istream& operator>>(std::istream& is, ComponentCategory& value)
{
    return Kiv::ReadEnumString(is, value);
}

} // namespace Kiv::System::Acf
