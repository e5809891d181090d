#include "Kiv/Plc/Commons/Meta/TypeSystem/TypeDomain.hpp"

namespace Kiv::Plc::Commons::Meta::TypeSystem
{

bool TypeDomain::TypeInfoEnumerator::MoveNext()
{
    if (!started)
    {
        started = true;
        position = domain.definitions.begin();
    }
    else if (position != domain.definitions.end())
    {
        ++position;
    }
    if (position == domain.definitions.end())
    {
        return false;
    }
    current = position->second.GetTypeInfo();
    return true;
}

TypeDomain::TypeDomain(const char* name, const Definitions& list) : TypeDomain(name)
{
    AddTypeDefinitions(list);
}

TypeDomain::TypeDomain(const char* name) : name(name != nullptr ? String(name) : String()) {}

const TypeDefinition* TypeDomain::GetTypeDefinition(const String& typeName) const noexcept
{
    const auto position = definitions.find(typeName);
    return position != definitions.end() ? &position->second : nullptr;
}

void TypeDomain::AddTypeDefinitions(const Definitions& list)
{
    for (const TypeDefinition& definition : list)
    {
        TypeDefinition copy(definition);
        copy.ResolveType(name);
        const String key = GetName(copy);
        definitions.insert_or_assign(key, std::move(copy));
    }
}

void TypeDomain::AddTypeDefinition(TypeDefinition&& definition)
{
    definition.ResolveType(name);
    const String key = GetName(definition);
    definitions.try_emplace(key, std::move(definition));
}

void TypeDomain::ReplaceTypeDefinition(TypeDefinition&& definition)
{
    definition.ResolveType(name);
    definitions.erase(GetName(definition));
    AddTypeDefinition(std::move(definition));
}

String TypeDomain::GetName(const TypeDefinition& definition) const
{
    return definition.GetTypeInfo().GetIdentifier().GetName();
}

} // namespace Kiv::Plc::Commons::Meta::TypeSystem
