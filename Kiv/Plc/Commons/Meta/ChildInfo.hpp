#pragma once

#include "Kiv/Plc/Commons/DataType.hpp"
#include "Kiv/Plc/Commons/Meta/ArrayDimensions.hpp"
#include "Kiv/Plc/Commons/Meta/TypeIdentifier.hpp"

#include <cstdint>

namespace Kiv::Plc::Commons::Meta
{

// The light form of a child: offset, code, dimensions and identifier.
struct ChildInfo
{
    static const ChildInfo Empty;

    ChildInfo() = default;
    ChildInfo(std::uint32_t offset, DataType dataType, const TypeIdentifier& identifier,
        const ArrayDimensions& dimensions)
        : offset(offset), dataType(dataType), dimensions(dimensions), identifier(identifier)
    {
    }
    ChildInfo(std::uint32_t offset, DataType dataType, const ArrayDimensions& dimensions)
        : offset(offset), dataType(dataType), dimensions(dimensions)
    {
    }

    std::uint32_t offset = 0xFFFFFFFFu;
    DataType dataType = DataType::None;
    ArrayDimensions dimensions;
    TypeIdentifier identifier;
};

} // namespace Kiv::Plc::Commons::Meta
