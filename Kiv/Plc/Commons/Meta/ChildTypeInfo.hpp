#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Plc/Commons/Meta/ChildKind.hpp"
#include "Kiv/Plc/Commons/Meta/TypeInfo.hpp"

#include <cstdint>

namespace Kiv::Plc::Commons::Meta
{

// One child of a complex type: a type info with a name, a byte offset within
// the parent and a kind. The empty child has the offset 0xFFFFFFFF.
class ChildTypeInfo : public TypeInfo
{
public:
    static constexpr std::uint32_t NoOffset = 0xFFFFFFFFu;
    static const ChildTypeInfo Empty;

    ChildTypeInfo() = default;
    ChildTypeInfo(const String& name, std::uint32_t offset, DataType dataType, const TypeIdentifier& identifier,
        std::uint32_t size, std::uint32_t alignment, const ArrayDimensions& dimensions,
        StandardAttributes standardAttributes, const CustomAttributes& customAttributes, ChildKind kind);
    ChildTypeInfo(const String& name, std::uint32_t offset, DataType dataType, const TypeIdentifier& identifier,
        std::uint32_t size, std::uint32_t alignment, const ArrayDimensions& dimensions,
        StandardAttributes standardAttributes, ChildKind kind);
    ChildTypeInfo(const String& name, std::uint32_t offset, DataType dataType, const TypeIdentifier& identifier,
        std::uint32_t size, std::uint32_t alignment, StandardAttributes standardAttributes, ChildKind kind);
    ChildTypeInfo(const String& name, std::uint32_t offset, DataType dataType, const TypeIdentifier& identifier,
        std::uint32_t size, std::uint32_t alignment, const ArrayDimension& dimension,
        StandardAttributes standardAttributes, ChildKind kind);
    ChildTypeInfo(const String& name, std::uint32_t offset, DataType dataType, std::uint32_t size,
        std::uint32_t alignment, StandardAttributes standardAttributes, ChildKind kind);
    // Everything from the type info but the dimensions; a size of 0 becomes
    // the table size of the data type.
    ChildTypeInfo(const String& name, std::uint32_t offset, const TypeInfo& typeInfo,
        const ArrayDimensions& dimensions, ChildKind kind);
    ChildTypeInfo(const String& name, std::uint32_t offset, const TypeInfo& typeInfo, ChildKind kind);

    const String& GetName() const noexcept { return name; }
    std::uint32_t GetOffset() const noexcept { return offset; }
    ChildKind GetChildKind() const noexcept { return kind; }
    const ArrayDimensions& GetArrayDimensions() const noexcept { return GetDimensions(); }

    static constexpr std::uint32_t GetFieldCount() noexcept { return 10; }
    void Serialize(Kiv::System::Rsc::Services::RscWriter& writer) const override;
    void Deserialize(Kiv::System::Rsc::Services::RscReader& reader) override;

private:
    String name;
    std::uint32_t offset = NoOffset;
    ChildKind kind = ChildKind::None;
};

} // namespace Kiv::Plc::Commons::Meta
