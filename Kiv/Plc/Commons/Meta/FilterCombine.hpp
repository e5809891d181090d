#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>

namespace Kiv::Plc::Commons::Meta
{

// How a filter joins its criteria; Nor and Nand negate Or and And.
enum class FilterCombine : std::int32_t
{
    None = 0,
    Or = 1,
    And = 2,
    Nor = 3,
    Nand = 4,
};

const Kiv::EnumDictionary<FilterCombine>& GetEnumDictionary(FilterCombine);

KIV_ENUM_STREAM_OPERATORS(FilterCombine)

} // namespace Kiv::Plc::Commons::Meta
