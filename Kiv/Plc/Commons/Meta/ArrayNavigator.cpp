#include "Kiv/Plc/Commons/Meta/ArrayNavigator.hpp"

#include "Kiv/Plc/Commons/Meta/ITypeNavigator.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

namespace Kiv::Plc::Commons::Meta
{

using Kiv::System::Commons::ArgumentException;
using Kiv::System::Commons::InvalidOperationException;

bool ArrayNavigator::Enumerator::MoveNext()
{
    if (nextIndex >= count)
    {
        return false;
    }
    if (firstStep)
    {
        firstStep = false;
    }
    else
    {
        DataTag& tag = dataInfo->GetDataTag();
        tag.SetDataAddress(static_cast<const std::uint8_t*>(tag.GetDataAddress()) + elementSize);
    }
    ++nextIndex;
    return true;
}

ArrayNavigator::ArrayNavigator(const DataInfo& dataInfo, ITypeNavigator& navigator)
    : dataInfo(dataInfo), navigator(navigator)
{
    DataTag& tag = this->dataInfo.GetDataTag();
    if (!HasFlag(tag.GetDataType(), DataType::Array))
    {
        throw ArgumentException("Argument 'variableInfo' does not specify an array.");
    }
    tag.ResolveIndirection();
    if (HasFlag(tag.GetDataType(), DataType::Pointer | DataType::Reference))
    {
        throw InvalidOperationException(
            "Attempt to dereference variableAddress == nullptr for DataTag: name={}, dataType={}", tag.GetName(),
            tag.GetDataType());
    }
    baseAddress = tag.GetDataAddress();
}

ArrayNavigator::Enumerator ArrayNavigator::GetEnumerator()
{
    DataTag& tag = dataInfo.GetDataTag();
    tag.SetDataAddress(baseAddress);
    if (reshaped)
    {
        return Enumerator(dataInfo, elementCount, elementSize);
    }
    ArrayDimensions& dimensions = dataInfo.GetDimensions();
    if (dimensions.empty())
    {
        return Enumerator(dataInfo, 0, 0);
    }
    elementCount = dimensions.front().GetLength();
    elementSize = dataInfo.GetBaseDataTypeSize(navigator);
    if (dimensions.size() == 1)
    {
        tag.SetDataType(tag.GetDataType() & ~DataType::Array);
        dimensions.clear();
    }
    else
    {
        dimensions.erase(dimensions.begin());
        elementSize *= dimensions.GetDimensionsProduct();
    }
    reshaped = true;
    return Enumerator(dataInfo, elementCount, elementSize);
}

} // namespace Kiv::Plc::Commons::Meta
