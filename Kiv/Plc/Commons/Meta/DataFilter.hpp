#pragma once

#include "Kiv/Plc/Commons/DataType.hpp"
#include "Kiv/Plc/Commons/Meta/DataInfo.hpp"
#include "Kiv/Plc/Commons/Meta/FilterCombine.hpp"
#include "Kiv/Plc/Commons/Meta/StandardAttribute.hpp"
#include "Kiv/System/Rsc/Services/IRscSerializable.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace Kiv::Plc::Commons::Meta
{

// Selects variables by their base type and their attribute flags. The check
// is composed once from the fields (only the criteria present and the join
// for the given combines), so applying it is one indirect call per variable.
class DataFilter : public Kiv::System::Rsc::Services::IRscSerializable
{
public:
    using CheckFunction = std::function<bool(const DataInfo&, StandardAttributes)>;
    using DataTypeCheck = std::function<bool(const DataInfo&)>;
    using AttributeCheck = std::function<bool(StandardAttributes)>;

    // Only a target for Deserialize: applying it fails with std::bad_function_call.
    DataFilter() = default;
    DataFilter(FilterCombine combine, FilterCombine dataTypeCombine, const std::vector<DataType>& dataTypes,
        FilterCombine attributeCombine, StandardAttributes attributes);

    static DataFilter Any();
    static DataFilter HasDataType(DataType dataType);
    static DataFilter HasStandardAttribute(StandardAttribute attribute);

    bool IsValid(const DataInfo& dataInfo, const StandardAttributes& attributes) const
    {
        return check(dataInfo, attributes);
    }
    bool operator()(const DataInfo& dataInfo, const StandardAttributes& attributes) const
    {
        return IsValid(dataInfo, attributes);
    }

    FilterCombine GetCombine() const noexcept { return combine; }
    FilterCombine GetDataTypeCombine() const noexcept { return dataTypeCombine; }
    const std::vector<DataType>& GetDataTypes() const noexcept { return dataTypes; }
    FilterCombine GetAttributeCombine() const noexcept { return attributeCombine; }
    StandardAttributes GetAttributes() const noexcept { return attributes; }

    static constexpr std::uint32_t GetFieldCount() noexcept { return 5; }
    void Serialize(Kiv::System::Rsc::Services::RscWriter& writer) const override;
    void Deserialize(Kiv::System::Rsc::Services::RscReader& reader) override;

    // Building blocks; an absent criterion is an empty function.
    static DataTypeCheck BuildCheckDataTypeFunc(FilterCombine combine, const std::vector<DataType>& dataTypes);
    static AttributeCheck BuildCheckStandardAttributesFunc(FilterCombine combine, StandardAttributes attributes);
    static CheckFunction BuildCheckFunc(FilterCombine combine, FilterCombine dataTypeCombine,
        FilterCombine attributeCombine, DataTypeCheck dataTypeCheck, AttributeCheck attributeCheck);
    static CheckFunction BuildCheckFunc(FilterCombine combine, FilterCombine dataTypeCombine,
        const std::vector<DataType>& dataTypes, FilterCombine attributeCombine, StandardAttributes attributes);
    static constexpr bool NegateIfRequired(FilterCombine combine, bool value) noexcept
    {
        return combine == FilterCombine::Nor || combine == FilterCombine::Nand ? !value : value;
    }

private:
    FilterCombine combine = FilterCombine::None;
    FilterCombine dataTypeCombine = FilterCombine::None;
    std::vector<DataType> dataTypes;
    FilterCombine attributeCombine = FilterCombine::None;
    StandardAttributes attributes = StandardAttribute::None;
    CheckFunction check;
};

} // namespace Kiv::Plc::Commons::Meta
