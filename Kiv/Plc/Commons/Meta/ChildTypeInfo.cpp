#include "Kiv/Plc/Commons/Meta/ChildTypeInfo.hpp"

#include "Kiv/Plc/Commons/DataTypeEnum.hpp"
#include "Kiv/Plc/Commons/Internal/Meta/MetaWire.hpp"
#include "Kiv/System/Rsc/Services/RscCodec.hpp"

namespace Kiv::Plc::Commons::Meta
{

using namespace Kiv::System::Rsc::Services;

const ChildTypeInfo ChildTypeInfo::Empty;

namespace
{
constexpr std::uint32_t NameCapacity = 256;

std::uint32_t SizeOf(const TypeInfo& typeInfo)
{
    return typeInfo.GetSize() != 0 ? typeInfo.GetSize() : DataTypeEnum(typeInfo.GetDataType()).GetSize();
}
} // namespace

ChildTypeInfo::ChildTypeInfo(const String& name, std::uint32_t offset, DataType dataType,
    const TypeIdentifier& identifier, std::uint32_t size, std::uint32_t alignment, const ArrayDimensions& dimensions,
    StandardAttributes standardAttributes, const CustomAttributes& customAttributes, ChildKind kind)
    : TypeInfo(dataType, identifier, size, alignment, dimensions, standardAttributes, customAttributes), name(name),
      offset(offset), kind(kind)
{
}

ChildTypeInfo::ChildTypeInfo(const String& name, std::uint32_t offset, DataType dataType,
    const TypeIdentifier& identifier, std::uint32_t size, std::uint32_t alignment, const ArrayDimensions& dimensions,
    StandardAttributes standardAttributes, ChildKind kind)
    : ChildTypeInfo(name, offset, dataType, identifier, size, alignment, dimensions, standardAttributes, {}, kind)
{
}

ChildTypeInfo::ChildTypeInfo(const String& name, std::uint32_t offset, DataType dataType,
    const TypeIdentifier& identifier, std::uint32_t size, std::uint32_t alignment,
    StandardAttributes standardAttributes, ChildKind kind)
    : ChildTypeInfo(name, offset, dataType, identifier, size, alignment, ArrayDimensions::Empty, standardAttributes,
          {}, kind)
{
}

ChildTypeInfo::ChildTypeInfo(const String& name, std::uint32_t offset, DataType dataType,
    const TypeIdentifier& identifier, std::uint32_t size, std::uint32_t alignment, const ArrayDimension& dimension,
    StandardAttributes standardAttributes, ChildKind kind)
    : ChildTypeInfo(name, offset, dataType, identifier, size, alignment, ArrayDimensions{dimension},
          standardAttributes, {}, kind)
{
}

ChildTypeInfo::ChildTypeInfo(const String& name, std::uint32_t offset, DataType dataType, std::uint32_t size,
    std::uint32_t alignment, StandardAttributes standardAttributes, ChildKind kind)
    : ChildTypeInfo(name, offset, dataType, TypeIdentifier::Empty, size, alignment, ArrayDimensions::Empty,
          standardAttributes, {}, kind)
{
}

ChildTypeInfo::ChildTypeInfo(const String& name, std::uint32_t offset, const TypeInfo& typeInfo,
    const ArrayDimensions& dimensions, ChildKind kind)
    : ChildTypeInfo(name, offset, typeInfo.GetDataType(), typeInfo.GetIdentifier(), SizeOf(typeInfo),
          typeInfo.GetAlignment(), dimensions, typeInfo.GetStandardAttributes(), typeInfo.GetCustomAttributes(), kind)
{
}

ChildTypeInfo::ChildTypeInfo(const String& name, std::uint32_t offset, const TypeInfo& typeInfo, ChildKind kind)
    : ChildTypeInfo(name, offset, typeInfo, typeInfo.GetDimensions(), kind)
{
}

void ChildTypeInfo::Serialize(RscWriter& writer) const
{
    TypeInfo::Serialize(writer);
    Internal::Meta::WriteName(writer, name, NameCapacity);
    writer.Write(offset);
    writer.Write(static_cast<std::uint8_t>(kind));
}

void ChildTypeInfo::Deserialize(RscReader& reader)
{
    TypeInfo::Deserialize(reader);
    name = Internal::Meta::ReadName(reader, NameCapacity);
    reader.Read(offset);
    std::uint8_t readKind = 0;
    reader.Read(readKind);
    kind = static_cast<ChildKind>(readKind);
}

} // namespace Kiv::Plc::Commons::Meta
