#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Enumerator.hpp"
#include "Kiv/Plc/Commons/Meta/TypeInfo.hpp"
#include "Kiv/Plc/Commons/Meta/TypeSystem/TypeDefinition.hpp"

#include <map>
#include <vector>

namespace Kiv::Plc::Commons::Meta::TypeSystem
{

// The complex types of one namespace, by name (byte-wise order). Filled while
// its library starts, then only read: no lock; enumerators and providers refer
// to it and must not outlive it.
class TypeDomain
{
public:
    using Definitions = std::vector<TypeDefinition>;
    using Map = std::map<String, TypeDefinition>;

    // The type infos of the definitions, in key order.
    class TypeInfoEnumerator : public Kiv::Enumerator<TypeInfo>
    {
    public:
        explicit TypeInfoEnumerator(const TypeDomain& domain) : domain(domain) {}
        bool MoveNext() override;

    private:
        const TypeDomain& domain;
        Map::const_iterator position;
        bool started = false;
    };

    TypeDomain(const char* name, const Definitions& definitions);
    explicit TypeDomain(const char* name);
    TypeDomain(const TypeDomain&) = delete;
    TypeDomain& operator=(const TypeDomain&) = delete;

    const String& GetName() const noexcept { return name; }
    const Map& GetTypeDefinitions() const noexcept { return definitions; }
    // The definition stored under the name, or null.
    const TypeDefinition* GetTypeDefinition(const String& typeName) const noexcept;

    // Each resolved copy replaces one stored under its name.
    void AddTypeDefinitions(const Definitions& list);
    // A definition of a name already stored is discarded.
    void AddTypeDefinition(TypeDefinition&& definition);
    void ReplaceTypeDefinition(TypeDefinition&& definition);
    // The map key: the name part of the resolved identifier.
    String GetName(const TypeDefinition& definition) const;

private:
    String name;
    Map definitions;
};

} // namespace Kiv::Plc::Commons::Meta::TypeSystem
