#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Plc/Commons/DataType.hpp"
#include "Kiv/Plc/Commons/Meta/ArrayDimensions.hpp"
#include "Kiv/Plc/Commons/Meta/ChildTypeInfo.hpp"
#include "Kiv/Plc/Commons/Meta/StandardAttribute.hpp"

#include <cstdint>

namespace Kiv::Plc::Commons::Meta::TypeSystem
{

// One field of a type as a library declares it: the type name as written
// (with or without a namespace before "/") and the field's child type info,
// whose identifier ResolveType fills in.
class FieldDefinition
{
public:
    FieldDefinition(const char* fieldName, std::uint32_t offset, DataType dataType, const String& typeName,
        std::uint32_t size, std::uint32_t alignment, const ArrayDimensions& dimensions,
        StandardAttribute attributes);
    FieldDefinition(const char* fieldName, std::uint32_t offset, DataType dataType, const String& typeName,
        std::uint32_t size, std::uint32_t alignment, StandardAttribute attributes);
    FieldDefinition(const char* fieldName, std::uint32_t offset, DataType dataType, const String& typeName,
        std::uint32_t size, std::uint32_t alignment);

    const String& GetTypeName() const noexcept { return typeName; }
    const ChildTypeInfo& GetField() const noexcept { return field; }

    void ResolveType(const String& ns);

private:
    String typeName;
    ChildTypeInfo field;
};

} // namespace Kiv::Plc::Commons::Meta::TypeSystem
