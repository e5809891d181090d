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

} // namespace Kiv::System::Acf
