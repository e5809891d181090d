#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Layout
{

class IDataLayout;

// Which bytes a download change carries from an old buffer into a new one.
class DataLayoutComparer
{
public:
    struct CopyItem
    {
        std::uint32_t SrcOffset = 0;
        std::uint32_t DestOffset = 0;
        std::uint32_t Length = 0;
    };

    DataLayoutComparer() = delete;

    // Pairs the variables of both layouts by name and appends one item per
    // pair of equal element size, count and bit offset. True when both hold
    // the same names, each at the same place with the same shape; a variable
    // that moved keeps its item but makes the result false, so that callers
    // that keep an unchanged buffer do not keep one whose offsets moved.
    static bool Compare(std::shared_ptr<IDataLayout> source, std::shared_ptr<IDataLayout> destination,
                        std::vector<CopyItem>& items);
};

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Layout
