#include "Kiv/Plc/Commons/Meta/FilterCombine.hpp"

namespace Kiv::Plc::Commons::Meta
{

const Kiv::EnumDictionary<FilterCombine>& GetEnumDictionary(FilterCombine)
{
    static const Kiv::EnumDictionary<FilterCombine> dictionary("", {
        {FilterCombine::None, "None"},
        {FilterCombine::Or, "Or"},
        {FilterCombine::And, "And"},
        {FilterCombine::Nor, "Nor"},
        {FilterCombine::Nand, "Nand"},
    });
    return dictionary;
}

} // namespace Kiv::Plc::Commons::Meta
