#include "Kiv/Plc/Commons/Meta/ArrayDimensions.hpp"

namespace Kiv::Plc::Commons::Meta
{

const ArrayDimensions ArrayDimensions::Empty;

ArrayDimensions::ArrayDimensions(std::initializer_list<std::uint32_t> lengths)
{
    reserve(lengths.size());
    for (std::uint32_t length : lengths)
    {
        emplace_back(length, 0);
    }
}

std::uint32_t ArrayDimensions::GetDimensionsProduct() const noexcept
{
    std::uint32_t product = 1;
    for (const ArrayDimension& dimension : *this)
    {
        product *= dimension.GetLength();
    }
    return product;
}

String ArrayDimensions::ToString() const
{
    String text("{");
    bool first = true;
    for (const ArrayDimension& dimension : *this)
    {
        if (!first)
        {
            text += ';';
        }
        first = false;
        if (dimension.GetLowerBound() == 0)
        {
            text += String::Format("[{}]", dimension.GetLength());
        }
        else
        {
            text += String::Format("[{},{}]", dimension.GetLowerBound(), dimension.GetLength());
        }
    }
    text += '}';
    return text;
}

std::ostream& operator<<(std::ostream& os, const ArrayDimensions& dimensions)
{
    return os << dimensions.ToString();
}

} // namespace Kiv::Plc::Commons::Meta
