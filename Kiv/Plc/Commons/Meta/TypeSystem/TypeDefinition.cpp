#include "Kiv/Plc/Commons/Meta/TypeSystem/TypeDefinition.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"

namespace Kiv::Plc::Commons::Meta::TypeSystem
{

using Kiv::System::Commons::ArgumentException;

bool TypeDefinition::ChildTypeInfoEnumerator::MoveNext()
{
    if (next >= definition.fields.size())
    {
        return false;
    }
    current = definition.fields[next++].GetField();
    return true;
}

TypeDefinition::TypeDefinition(DataType dataType, const String& name, std::uint32_t size, std::uint32_t alignment,
    StandardAttribute attributes, const TypeInfo::CustomAttributes& customAttributes, const Fields& fields)
    : name(name), typeInfo(dataType, TypeIdentifier::Empty, size, alignment, attributes, customAttributes),
      fields(fields)
{
    if (name.size() > TypeIdentifier::GetMaxTypenameLength())
    {
        throw ArgumentException::Create("typeName", name,
            String::Format("Type type name is too long! (max: {0})", TypeIdentifier::GetMaxTypenameLength())
                .c_str());
    }
}

TypeDefinition::TypeDefinition(DataType dataType, const String& name, std::uint32_t size, std::uint32_t alignment,
    StandardAttribute attributes, const Fields& fields)
    : TypeDefinition(dataType, name, size, alignment, attributes, {}, fields)
{
}

TypeDefinition::TypeDefinition(
    DataType dataType, const String& name, std::uint32_t size, std::uint32_t alignment, const Fields& fields)
    : TypeDefinition(dataType, name, size, alignment, StandardAttribute::None, {}, fields)
{
}

const FieldDefinition* TypeDefinition::GetField(const String& fieldName) const noexcept
{
    for (const FieldDefinition& field : fields)
    {
        if (field.GetField().GetName() == fieldName)
        {
            return &field;
        }
    }
    return nullptr;
}

void TypeDefinition::ResolveType(const String& ns)
{
    const TypeIdentifier identifier = TypeIdentifier::Create(name, ns.c_str(), nullptr);
    typeInfo = TypeInfo(typeInfo.GetDataType(), identifier, typeInfo.GetSize(), typeInfo.GetAlignment(),
        typeInfo.GetDimensions(), typeInfo.GetStandardAttributes(), typeInfo.GetCustomAttributes());
    for (FieldDefinition& field : fields)
    {
        field.ResolveType(ns);
    }
}

} // namespace Kiv::Plc::Commons::Meta::TypeSystem
