#pragma once

#include "Kiv/Plc/Commons/Meta/ArrayDimensions.hpp"
#include "Kiv/Plc/Commons/Meta/DataTag.hpp"
#include "Kiv/Plc/Commons/Meta/TypeInfo.hpp"
#include "Kiv/System/Rsc/Services/IRscSerializable.hpp"

#include <cstdint>

namespace Kiv::Plc::Commons::Meta
{

class ITypeNavigator;

// A variable: its data tag and its array dimensions. Sizes and alignments come
// from the code's tables, from the static string at the variable's address, or
// from the type navigator.
class DataInfo : public Kiv::System::Rsc::Services::IRscSerializable
{
public:
    static const DataInfo Empty;

    DataInfo() = default;
    explicit DataInfo(const DataTag& tag) : tag(tag) {}
    // Keeps the dimension only when its length is not 0.
    DataInfo(const DataTag& tag, const ArrayDimension& dimension);
    DataInfo(const DataTag& tag, const ArrayDimensions& dimensions) : tag(tag), dimensions(dimensions) {}

    const DataTag& GetDataTag() const noexcept { return tag; }
    DataTag& GetDataTag() noexcept { return tag; }
    const ArrayDimensions& GetDimensions() const noexcept { return dimensions; }
    ArrayDimensions& GetDimensions() noexcept { return dimensions; }

    std::uint32_t GetBaseDataTypeSize(ITypeNavigator& navigator) const;
    std::uint32_t GetTypeSize(ITypeNavigator& navigator) const { return GetBaseDataTypeSize(navigator); }
    std::uint32_t GetDataSize(ITypeNavigator& navigator) const;
    std::uint32_t GetVariableSize(ITypeNavigator& navigator) const;
    std::uint32_t GetDataAlignment(ITypeNavigator& navigator) const;
    std::uint32_t GetVariableAlignment(ITypeNavigator& navigator) const;
    TypeInfo GetTypeInfo(ITypeNavigator& navigator) const;

    static constexpr std::uint32_t GetFieldCount() noexcept { return 2; }
    void Serialize(Kiv::System::Rsc::Services::RscWriter& writer) const override;
    void Deserialize(Kiv::System::Rsc::Services::RscReader& reader) override;

private:
    DataTag tag;
    ArrayDimensions dimensions;
};

} // namespace Kiv::Plc::Commons::Meta
