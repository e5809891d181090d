#include "Kiv/Plc/Commons/Meta/DataInfo.hpp"

#include "Kiv/Plc/Commons/DataTypeEnum.hpp"
#include "Kiv/Plc/Commons/Gds/StaticStringBase.hpp"
#include "Kiv/Plc/Commons/Internal/Meta/MetaWire.hpp"
#include "Kiv/Plc/Commons/Meta/ITypeNavigator.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Rsc/Services/RscCodec.hpp"

namespace Kiv::Plc::Commons::Meta
{

using namespace Kiv::System::Rsc::Services;
using Kiv::System::Commons::InvalidOperationException;

const DataInfo DataInfo::Empty;

namespace
{
// The code without Array, Pointer and Reference.
DataTypeEnum ElementCode(DataType code)
{
    DataTypeEnum element(code & ~DataType::Array);
    element.ResetIndirection();
    return element;
}

constexpr bool IsStaticStringCode(DataType code)
{
    return (static_cast<std::uint32_t>(code) & ~0x4u) == static_cast<std::uint32_t>(DataType::StaticString);
}
} // namespace

DataInfo::DataInfo(const DataTag& tag, const ArrayDimension& dimension) : tag(tag)
{
    if (dimension.GetLength() != 0)
    {
        dimensions.push_back(dimension);
    }
}

std::uint32_t DataInfo::GetBaseDataTypeSize(ITypeNavigator& navigator) const
{
    const DataTypeEnum element = ElementCode(tag.GetDataType());
    std::uint32_t size = element.GetBaseSize();
    if (size != 0)
    {
        return size;
    }
    if (IsStaticStringCode(element))
    {
        // A received address is a peer's number: there is no string to read.
        const void* object = tag.HasReceivedAddresses() ? nullptr : tag.GetDataAddress();
        if (HasFlag(tag.GetDataType(), DataType::Pointer | DataType::Reference))
        {
            if (object == nullptr)
            {
                throw InvalidOperationException("Attempt to dereference variableAddress == nullptr for DataTag: "
                                                "name={}, dataType={}",
                    tag.GetName(), tag.GetDataType());
            }
            object = *static_cast<const void* const*>(object);
        }
        if (object == nullptr)
        {
            throw InvalidOperationException("Could not determine type size of '{0}'", tag.GetName());
        }
        return Internal::Meta::RoundUpToAlignment(
            static_cast<const Gds::StaticStringBase*>(object)->GetSize(element), element.GetDataAlignment());
    }
    const TypeInfo typeInfo = navigator.GetTypeInfo(tag.GetTypeIdentifier(), tag.IsBackground());
    size = typeInfo.GetSize();
    if (size == 0)
    {
        size = DataTypeEnum(typeInfo.GetDataType()).GetSize();
    }
    if (size == 0)
    {
        throw InvalidOperationException("Could not determine type size of '{0}'", tag.GetName());
    }
    return size;
}

std::uint32_t DataInfo::GetDataSize(ITypeNavigator& navigator) const
{
    return GetBaseDataTypeSize(navigator) * dimensions.GetDimensionsProduct();
}

std::uint32_t DataInfo::GetVariableSize(ITypeNavigator& navigator) const
{
    if (HasFlag(tag.GetDataType(), DataType::Pointer))
    {
        return DataTypeEnum(tag.GetDataType() & ~DataType::Array).GetSize();
    }
    return GetDataSize(navigator);
}

std::uint32_t DataInfo::GetDataAlignment(ITypeNavigator& navigator) const
{
    DataTypeEnum code(tag.GetDataType());
    code.ResetIndirection();
    const std::uint32_t alignment = code.GetDataAlignment();
    if (alignment != 0)
    {
        return alignment;
    }
    const TypeInfo typeInfo = navigator.GetTypeInfo(tag.GetTypeIdentifier(), tag.IsBackground());
    if (typeInfo.GetAlignment() == 0)
    {
        throw InvalidOperationException("Could not determine alignment of '{0}'", tag.GetName());
    }
    return typeInfo.GetAlignment();
}

std::uint32_t DataInfo::GetVariableAlignment(ITypeNavigator& navigator) const
{
    if (HasFlag(tag.GetDataType(), DataType::Pointer))
    {
        return DataTypeEnum(tag.GetDataType() & ~DataType::Array).GetDataAlignment();
    }
    return GetDataAlignment(navigator);
}

TypeInfo DataInfo::GetTypeInfo(ITypeNavigator& navigator) const
{
    if (IsComplexBaseType(tag.GetDataType()))
    {
        return navigator.GetTypeInfo(tag.GetTypeIdentifier(), tag.IsBackground());
    }
    return TypeInfo(ElementCode(tag.GetDataType()), tag.GetTypeIdentifier(), GetBaseDataTypeSize(navigator),
        GetDataAlignment(navigator));
}

void DataInfo::Serialize(RscWriter& writer) const
{
    writer.Write(tag);
    Internal::Meta::WriteStructArray<ArrayDimension>(writer, dimensions);
}

void DataInfo::Deserialize(RscReader& reader)
{
    reader.Read(tag);
    Internal::Meta::ReadStructArray<ArrayDimension>(reader, dimensions);
}

} // namespace Kiv::Plc::Commons::Meta
