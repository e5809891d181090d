#include "Kiv/Plc/Commons/Meta/TypeInfo.hpp"

#include "Kiv/Plc/Commons/DataTypeEnum.hpp"
#include "Kiv/Plc/Commons/Internal/Meta/MetaWire.hpp"
#include "Kiv/System/Rsc/Services/RscCodec.hpp"

namespace Kiv::Plc::Commons::Meta
{

using namespace Kiv::System::Rsc::Services;

const TypeInfo TypeInfo::Empty;

TypeInfo::TypeInfo(DataType dataType, const TypeIdentifier& identifier, std::uint32_t size, std::uint32_t alignment,
    const ArrayDimensions& dimensions, StandardAttributes standardAttributes, const CustomAttributes& customAttributes)
    : dataType(dimensions.empty() ? dataType : dataType | DataType::Array), identifier(identifier), size(size),
      alignment(alignment & 0xFFu), dimensions(dimensions), standardAttributes(standardAttributes),
      customAttributes(customAttributes)
{
}

TypeInfo::TypeInfo(DataType dataType, const TypeIdentifier& identifier, std::uint32_t size, std::uint32_t alignment)
    : TypeInfo(dataType, identifier, size, alignment, ArrayDimensions::Empty, StandardAttribute::None, {})
{
}

TypeInfo::TypeInfo(DataType dataType, const TypeIdentifier& identifier, std::uint32_t size, std::uint32_t alignment,
    const ArrayDimension& dimension)
    : TypeInfo(dataType, identifier, size, alignment, ArrayDimensions{dimension}, StandardAttribute::None, {})
{
}

TypeInfo::TypeInfo(DataType dataType, const TypeIdentifier& identifier, std::uint32_t size, std::uint32_t alignment,
    const ArrayDimensions& dimensions)
    : TypeInfo(dataType, identifier, size, alignment, dimensions, StandardAttribute::None, {})
{
}

TypeInfo::TypeInfo(DataType dataType, const TypeIdentifier& identifier, std::uint32_t size, std::uint32_t alignment,
    StandardAttributes standardAttributes, const CustomAttributes& customAttributes)
    : TypeInfo(dataType, identifier, size, alignment, ArrayDimensions::Empty, standardAttributes, customAttributes)
{
}

TypeInfo::TypeInfo(DataType dataType, const TypeIdentifier& identifier)
    : TypeInfo(dataType, identifier, DataTypeEnum::LookupSize(dataType), DataTypeEnum::LookupAlignment(dataType))
{
}

void TypeInfo::InsertDimension(const ArrayDimension& dimension)
{
    if (dimension.GetLength() != 0)
    {
        dimensions.push_back(dimension);
    }
}

void TypeInfo::Serialize(RscWriter& writer) const
{
    writer.Write(size);
    writer.Write(static_cast<std::uint8_t>(alignment));
    writer.Write(static_cast<std::uint32_t>(dataType));
    writer.Write(identifier);
    Internal::Meta::WriteStructArray<ArrayDimension>(writer, dimensions);
    writer.Write(static_cast<std::uint64_t>(standardAttributes));
    Internal::Meta::WriteStructArray<CustomAttribute>(writer, customAttributes);
}

void TypeInfo::Deserialize(RscReader& reader)
{
    reader.Read(size);
    std::uint8_t readAlignment = 0;
    reader.Read(readAlignment);
    alignment = readAlignment;
    std::uint32_t code = 0;
    reader.Read(code);
    dataType = static_cast<DataType>(code);
    reader.Read(identifier);
    Internal::Meta::ReadStructArray<ArrayDimension>(reader, dimensions);
    std::uint64_t attributes = 0;
    reader.Read(attributes);
    standardAttributes = static_cast<StandardAttributes>(attributes);
    Internal::Meta::ReadStructArray<CustomAttribute>(reader, customAttributes);
}

} // namespace Kiv::Plc::Commons::Meta
