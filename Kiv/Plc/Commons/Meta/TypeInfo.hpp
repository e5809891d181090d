#pragma once

#include "Kiv/Plc/Commons/DataType.hpp"
#include "Kiv/Plc/Commons/Meta/ArrayDimensions.hpp"
#include "Kiv/Plc/Commons/Meta/CustomAttribute.hpp"
#include "Kiv/Plc/Commons/Meta/StandardAttribute.hpp"
#include "Kiv/Plc/Commons/Meta/TypeIdentifier.hpp"
#include "Kiv/System/Rsc/Services/IRscSerializable.hpp"

#include <cstdint>
#include <vector>

namespace Kiv::Plc::Commons::Meta
{

// One PLC type: code, identifier, size of one value (of one element for an
// array), alignment (8 bits), dimensions and attributes. The Array flag follows
// the dimensions given to a constructor.
class TypeInfo : public Kiv::System::Rsc::Services::IRscSerializable
{
public:
    using CustomAttributes = std::vector<CustomAttribute>;

    static const TypeInfo Empty;

    TypeInfo() = default;
    TypeInfo(DataType dataType, const TypeIdentifier& identifier, std::uint32_t size, std::uint32_t alignment,
        const ArrayDimensions& dimensions, StandardAttributes standardAttributes,
        const CustomAttributes& customAttributes);
    TypeInfo(DataType dataType, const TypeIdentifier& identifier, std::uint32_t size, std::uint32_t alignment);
    TypeInfo(DataType dataType, const TypeIdentifier& identifier, std::uint32_t size, std::uint32_t alignment,
        const ArrayDimension& dimension);
    TypeInfo(DataType dataType, const TypeIdentifier& identifier, std::uint32_t size, std::uint32_t alignment,
        const ArrayDimensions& dimensions);
    TypeInfo(DataType dataType, const TypeIdentifier& identifier, std::uint32_t size, std::uint32_t alignment,
        StandardAttributes standardAttributes, const CustomAttributes& customAttributes);
    // Size and alignment from the tables of the full code.
    TypeInfo(DataType dataType, const TypeIdentifier& identifier);

    DataType GetDataType() const noexcept { return dataType; }
    const TypeIdentifier& GetIdentifier() const noexcept { return identifier; }
    std::uint32_t GetSize() const noexcept { return size; }
    std::uint32_t GetAlignment() const noexcept { return alignment; }
    const ArrayDimensions& GetDimensions() const noexcept { return dimensions; }
    StandardAttributes GetStandardAttributes() const noexcept { return standardAttributes; }
    const CustomAttributes& GetCustomAttributes() const noexcept { return customAttributes; }

    // Appends a dimension of non-zero length; the Array flag is not touched.
    void InsertDimension(const ArrayDimension& dimension);

    static constexpr std::uint32_t GetFieldCount() noexcept { return 7; }
    void Serialize(Kiv::System::Rsc::Services::RscWriter& writer) const override;
    // Replaces every field with what it read.
    void Deserialize(Kiv::System::Rsc::Services::RscReader& reader) override;

private:
    DataType dataType = DataType::None;
    TypeIdentifier identifier;
    std::uint32_t size = 0;
    std::uint32_t alignment = 0;
    ArrayDimensions dimensions;
    StandardAttributes standardAttributes = StandardAttribute::None;
    CustomAttributes customAttributes;
};

} // namespace Kiv::Plc::Commons::Meta
