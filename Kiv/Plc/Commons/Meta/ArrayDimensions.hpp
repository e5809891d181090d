#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Plc/Commons/Meta/ArrayDimension.hpp"

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <vector>

namespace Kiv::Plc::Commons::Meta
{

// The dimensions of an array variable or type, outermost first.
class ArrayDimensions : public std::vector<ArrayDimension>
{
public:
    static const ArrayDimensions Empty;

    ArrayDimensions() = default;
    ArrayDimensions(std::initializer_list<ArrayDimension> dimensions) : std::vector<ArrayDimension>(dimensions) {}
    // Each length becomes a dimension with lower bound 0.
    ArrayDimensions(std::initializer_list<std::uint32_t> lengths);
    explicit ArrayDimensions(std::vector<ArrayDimension> dimensions)
        : std::vector<ArrayDimension>(std::move(dimensions))
    {
    }

    // Product of the lengths, 32-bit with wrap-around; 1 for no dimensions.
    std::uint32_t GetDimensionsProduct() const noexcept;
    // "{}" or "{[3];[1,4]}": the count alone, or lower bound and count.
    String ToString() const;
};

std::ostream& operator<<(std::ostream& os, const ArrayDimensions& dimensions);

} // namespace Kiv::Plc::Commons::Meta
