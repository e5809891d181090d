#include "Kiv/Plc/Commons/Meta/TypeSystem/FieldDefinition.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"

namespace Kiv::Plc::Commons::Meta::TypeSystem
{

using Kiv::System::Commons::ArgumentException;

FieldDefinition::FieldDefinition(const char* fieldName, std::uint32_t offset, DataType dataType,
    const String& typeName, std::uint32_t size, std::uint32_t alignment, const ArrayDimensions& dimensions,
    StandardAttribute attributes)
    : typeName(typeName), field(fieldName != nullptr ? String(fieldName) : String(), offset, dataType,
                              TypeIdentifier::Empty, size, alignment, dimensions, attributes, ChildKind::Instance)
{
    if (typeName.size() > TypeIdentifier::GetMaxTypenameLength())
    {
        throw ArgumentException::Create("typeName", typeName,
            String::Format("Type type name of '{0}' is too long! (max: {1})", field.GetName(),
                TypeIdentifier::GetMaxTypenameLength())
                .c_str());
    }
}

FieldDefinition::FieldDefinition(const char* fieldName, std::uint32_t offset, DataType dataType,
    const String& typeName, std::uint32_t size, std::uint32_t alignment, StandardAttribute attributes)
    : FieldDefinition(fieldName, offset, dataType, typeName, size, alignment, ArrayDimensions::Empty, attributes)
{
}

FieldDefinition::FieldDefinition(const char* fieldName, std::uint32_t offset, DataType dataType,
    const String& typeName, std::uint32_t size, std::uint32_t alignment)
    : FieldDefinition(
          fieldName, offset, dataType, typeName, size, alignment, ArrayDimensions::Empty, StandardAttribute::None)
{
}

void FieldDefinition::ResolveType(const String& ns)
{
    const DataType code = field.GetDataType();
    const std::uint8_t b = GetBaseTypeByte(code);
    const bool isEnum = HasFlag(code, DataType::Enum);
    if ((b >= 1 && b <= 32 && !isEnum) || (isEnum && typeName.empty()))
    {
        return;
    }
    const TypeIdentifier identifier = TypeIdentifier::Create(typeName, ns.c_str(), nullptr);
    field = ChildTypeInfo(field.GetName(), field.GetOffset(), field.GetDataType(), identifier, field.GetSize(),
        field.GetAlignment(), field.GetDimensions(), field.GetStandardAttributes(), field.GetCustomAttributes(),
        field.GetChildKind());
}

} // namespace Kiv::Plc::Commons::Meta::TypeSystem
