#include "Kiv/Plc/Commons/Meta/TypeInfoProvider.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"

#include <memory>

namespace Kiv::Plc::Commons::Meta
{

using Kiv::System::Commons::ArgumentException;

void TypeInfoProvider::CheckNamespace(const TypeIdentifier& identifier, const char* argumentName) const
{
    if (!identifier.GetNamespace().empty() && identifier.GetNamespace() != domain.GetName())
    {
        throw ArgumentException::Create(
            argumentName, identifier.ToString(), "Library namespace does not match namespace of this library");
    }
}

ITypeInfoProvider::TypeInfoEnumerator TypeInfoProvider::GetTypes()
{
    return std::make_shared<TypeSystem::TypeDomain::TypeInfoEnumerator>(domain);
}

ITypeInfoProvider::ChildTypeInfoEnumerator TypeInfoProvider::GetChilds(const TypeIdentifier& type)
{
    CheckNamespace(type, "type");
    const TypeSystem::TypeDefinition* definition = domain.GetTypeDefinition(type.GetName());
    if (definition == nullptr)
    {
        return std::make_shared<Kiv::Enumerator<ChildTypeInfo>::Empty>();
    }
    return std::make_shared<TypeSystem::TypeDefinition::ChildTypeInfoEnumerator>(*definition);
}

TypeInfo TypeInfoProvider::GetTypeInfo(const TypeIdentifier& typeId)
{
    CheckNamespace(typeId, "typeId");
    const TypeSystem::TypeDefinition* definition = domain.GetTypeDefinition(typeId.GetName());
    return definition != nullptr ? definition->GetTypeInfo() : TypeInfo::Empty;
}

ChildInfo TypeInfoProvider::GetChildInfo(const TypeIdentifier& type, const String& childName)
{
    CheckNamespace(type, "type");
    const TypeSystem::TypeDefinition* definition = domain.GetTypeDefinition(type.GetName());
    const TypeSystem::FieldDefinition* field = definition != nullptr ? definition->GetField(childName) : nullptr;
    if (field == nullptr)
    {
        return ChildInfo::Empty;
    }
    const ChildTypeInfo& child = field->GetField();
    return ChildInfo(child.GetOffset(), child.GetDataType(), child.GetIdentifier(), child.GetDimensions());
}

ChildTypeInfo TypeInfoProvider::GetChildTypeInfo(const TypeIdentifier& type, const String& childName)
{
    const TypeSystem::TypeDefinition* definition = domain.GetTypeDefinition(type.GetName());
    const TypeSystem::FieldDefinition* field = definition != nullptr ? definition->GetField(childName) : nullptr;
    return field != nullptr ? field->GetField() : ChildTypeInfo::Empty;
}

} // namespace Kiv::Plc::Commons::Meta
