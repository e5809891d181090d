#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Enumerator.hpp"
#include "Kiv/Plc/Commons/DataType.hpp"
#include "Kiv/Plc/Commons/Meta/ChildTypeInfo.hpp"
#include "Kiv/Plc/Commons/Meta/CustomAttribute.hpp"
#include "Kiv/Plc/Commons/Meta/StandardAttribute.hpp"
#include "Kiv/Plc/Commons/Meta/TypeInfo.hpp"
#include "Kiv/Plc/Commons/Meta/TypeSystem/FieldDefinition.hpp"

#include <cstdint>
#include <vector>

namespace Kiv::Plc::Commons::Meta::TypeSystem
{

// One complex type as a library declares it: name, type info and fields in
// the order given.
class TypeDefinition
{
public:
    using Fields = std::vector<FieldDefinition>;

    // The child type infos of the fields, in field order.
    class ChildTypeInfoEnumerator : public Kiv::Enumerator<ChildTypeInfo>
    {
    public:
        explicit ChildTypeInfoEnumerator(const TypeDefinition& definition) : definition(definition) {}
        bool MoveNext() override;

    private:
        const TypeDefinition& definition;
        std::size_t next = 0;
    };

    TypeDefinition(DataType dataType, const String& name, std::uint32_t size, std::uint32_t alignment,
        StandardAttribute attributes, const TypeInfo::CustomAttributes& customAttributes, const Fields& fields);
    TypeDefinition(DataType dataType, const String& name, std::uint32_t size, std::uint32_t alignment,
        StandardAttribute attributes, const Fields& fields);
    TypeDefinition(DataType dataType, const String& name, std::uint32_t size, std::uint32_t alignment,
        const Fields& fields);
    virtual ~TypeDefinition() = default;
    TypeDefinition(const TypeDefinition&) = default;
    TypeDefinition(TypeDefinition&&) noexcept = default;
    TypeDefinition& operator=(const TypeDefinition&) = default;
    TypeDefinition& operator=(TypeDefinition&&) noexcept = default;

    const String& GetName() const noexcept { return name; }
    const TypeInfo& GetTypeInfo() const noexcept { return typeInfo; }
    const Fields& GetFields() const noexcept { return fields; }

    void ReserveFields(std::size_t count) { fields.reserve(count); }
    void AddField(FieldDefinition&& field) { fields.push_back(std::move(field)); }
    // The first field of that name, or null; valid until the fields change.
    const FieldDefinition* GetField(const String& fieldName) const noexcept;
    void ResolveType(const String& ns);

private:
    String name;
    TypeInfo typeInfo;
    Fields fields;
};

} // namespace Kiv::Plc::Commons::Meta::TypeSystem
