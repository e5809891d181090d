#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>

namespace Kiv::Plc::Commons::Meta
{

// What kind of member a child of a complex type is.
enum class ChildKind : std::uint8_t
{
    None = 0,
    Instance = 1,
    Static = 2,
    Literal = 3,
    // An alias without a text of its own.
    Default = Instance,
};

const Kiv::EnumDictionary<ChildKind>& GetEnumDictionary(ChildKind);

KIV_ENUM_STREAM_OPERATORS(ChildKind)

} // namespace Kiv::Plc::Commons::Meta
