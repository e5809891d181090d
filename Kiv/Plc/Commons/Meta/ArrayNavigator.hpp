#pragma once

#include "Kiv/IEnumerator.hpp"
#include "Kiv/Plc/Commons/Meta/DataInfo.hpp"

#include <cstdint>

namespace Kiv::Plc::Commons::Meta
{

class ITypeNavigator;

// Walks the elements of one array variable. Construction resolves the array's
// address; GetEnumerator reshapes the navigator's own copy into the description
// of one element (a scalar, or a sub-array of the remaining dimensions) and the
// enumerator moves that copy's address from element to element.
class ArrayNavigator
{
public:
    class Enumerator : public Kiv::IEnumerator<const DataInfo&>
    {
    public:
        Enumerator(DataInfo& dataInfo, std::uint32_t count, std::uint32_t elementSize) noexcept
            : dataInfo(&dataInfo), count(count), elementSize(elementSize)
        {
        }

        bool MoveNext() override;
        const DataInfo& GetCurrent() override { return *dataInfo; }

    private:
        bool firstStep = true;
        DataInfo* dataInfo;
        std::uint32_t count;
        std::uint32_t elementSize;
        std::uint32_t nextIndex = 0;
    };

    // The navigator must outlive this object. Fails with ArgumentException for
    // a non-array and with InvalidOperationException for an array behind a
    // null pointer.
    ArrayNavigator(const DataInfo& dataInfo, ITypeNavigator& navigator);

    // An array without dimensions gives an enumerator without elements; a
    // second call enumerates the same element shape again.
    Enumerator GetEnumerator();

    const void* GetBaseAddress() const noexcept { return baseAddress; }

private:
    std::uint32_t elementSize = 0;
    DataInfo dataInfo;
    ITypeNavigator& navigator;
    const void* baseAddress = nullptr;
    std::uint32_t elementCount = 0;
    bool reshaped = false;
};

} // namespace Kiv::Plc::Commons::Meta
