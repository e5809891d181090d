#include "Kiv/Plc/Commons/Meta/ChildKind.hpp"

namespace Kiv::Plc::Commons::Meta
{

const Kiv::EnumDictionary<ChildKind>& GetEnumDictionary(ChildKind)
{
    static const Kiv::EnumDictionary<ChildKind> dictionary("", {
        {ChildKind::None, "None"},
        {ChildKind::Instance, "Instance"},
        {ChildKind::Static, "Static"},
        {ChildKind::Literal, "Literal"},
        {ChildKind::Default, "Default"},
    });
    return dictionary;
}

} // namespace Kiv::Plc::Commons::Meta
