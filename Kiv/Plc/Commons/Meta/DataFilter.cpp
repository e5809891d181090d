#include "Kiv/Plc/Commons/Meta/DataFilter.hpp"

#include "Kiv/Plc/Commons/Internal/Meta/MetaWire.hpp"
#include "Kiv/System/Rsc/Services/RscCodec.hpp"

#include <algorithm>
#include <utility>

namespace Kiv::Plc::Commons::Meta
{

using namespace Kiv::System::Rsc::Services;

const Kiv::EnumDictionary<FilterCombine>& GetEnumDictionary(FilterCombine)
{
    static const Kiv::EnumDictionary<FilterCombine> dictionary("", {
        {FilterCombine::None, "None"},
        {FilterCombine::Or, "Or"},
        {FilterCombine::And, "And"},
        {FilterCombine::Nor, "Nor"},
        {FilterCombine::Nand, "Nand"},
    });
    return dictionary;
}

namespace
{
bool IsOr(FilterCombine c) noexcept
{
    return c == FilterCombine::Or || c == FilterCombine::Nor;
}
bool IsAnd(FilterCombine c) noexcept
{
    return c == FilterCombine::And || c == FilterCombine::Nand;
}
std::uint32_t BaseTypeOf(const DataInfo& dataInfo) noexcept
{
    return GetBaseTypeByte(dataInfo.GetDataTag().GetDataType());
}
} // namespace

DataFilter::DataFilter(FilterCombine combine, FilterCombine dataTypeCombine, const std::vector<DataType>& dataTypes,
    FilterCombine attributeCombine, StandardAttributes attributes)
    : combine(combine), dataTypeCombine(dataTypeCombine), dataTypes(dataTypes), attributeCombine(attributeCombine),
      attributes(attributes), check(BuildCheckFunc(combine, dataTypeCombine, dataTypes, attributeCombine, attributes))
{
}

DataFilter DataFilter::Any()
{
    return DataFilter(FilterCombine::None, FilterCombine::None, {}, FilterCombine::None, StandardAttribute::None);
}

DataFilter DataFilter::HasDataType(DataType dataType)
{
    return DataFilter(FilterCombine::Or, FilterCombine::Or, {dataType}, FilterCombine::None, StandardAttribute::None);
}

DataFilter DataFilter::HasStandardAttribute(StandardAttribute attribute)
{
    return DataFilter(FilterCombine::Or, FilterCombine::None, {}, FilterCombine::Or, attribute);
}

DataFilter::DataTypeCheck DataFilter::BuildCheckDataTypeFunc(
    FilterCombine combine, const std::vector<DataType>& dataTypes)
{
    if (IsOr(combine))
    {
        return [combine, dataTypes](const DataInfo& dataInfo) {
            const std::uint32_t b = BaseTypeOf(dataInfo);
            const bool r = std::any_of(dataTypes.begin(), dataTypes.end(),
                [b](DataType t) { return static_cast<std::uint32_t>(t) == b; });
            return NegateIfRequired(combine, r);
        };
    }
    if (IsAnd(combine))
    {
        return [combine, dataTypes](const DataInfo& dataInfo) {
            const std::uint32_t b = BaseTypeOf(dataInfo);
            const bool r = !dataTypes.empty() && std::all_of(dataTypes.begin(), dataTypes.end(),
                                                     [b](DataType t) { return static_cast<std::uint32_t>(t) == b; });
            return NegateIfRequired(combine, r);
        };
    }
    return {};
}

DataFilter::AttributeCheck DataFilter::BuildCheckStandardAttributesFunc(
    FilterCombine combine, StandardAttributes attributes)
{
    const auto wanted = static_cast<std::uint64_t>(attributes);
    if (IsOr(combine))
    {
        return [combine, wanted](StandardAttributes value) {
            const bool r = wanted == 0 || (static_cast<std::uint64_t>(value) & wanted) != 0;
            return NegateIfRequired(combine, r);
        };
    }
    if (IsAnd(combine))
    {
        return [combine, wanted](StandardAttributes value) {
            const auto v = static_cast<std::uint64_t>(value);
            const bool r = wanted == 0 ? v == 0 : (v & wanted) == wanted;
            return NegateIfRequired(combine, r);
        };
    }
    return {};
}

DataFilter::CheckFunction DataFilter::BuildCheckFunc(FilterCombine combine, FilterCombine dataTypeCombine,
    FilterCombine attributeCombine, DataTypeCheck dataTypeCheck, AttributeCheck attributeCheck)
{
    const bool hasDataType = static_cast<bool>(dataTypeCheck);
    const bool hasAttribute = static_cast<bool>(attributeCheck);
    (void)dataTypeCombine;
    (void)attributeCombine;
    if (!hasDataType && !hasAttribute)
    {
        const bool all = combine == FilterCombine::None;
        return [all](const DataInfo&, StandardAttributes) { return all; };
    }
    if (hasDataType && !hasAttribute)
    {
        return [combine, dataTypeCheck = std::move(dataTypeCheck)](const DataInfo& dataInfo, StandardAttributes) {
            return NegateIfRequired(combine, dataTypeCheck(dataInfo));
        };
    }
    if (!hasDataType)
    {
        return [combine, attributeCheck = std::move(attributeCheck)](const DataInfo&, StandardAttributes value) {
            return NegateIfRequired(combine, attributeCheck(value));
        };
    }
    if (IsOr(combine))
    {
        return [combine, dataTypeCheck = std::move(dataTypeCheck), attributeCheck = std::move(attributeCheck)](
                   const DataInfo& dataInfo, StandardAttributes value) {
            return NegateIfRequired(combine, dataTypeCheck(dataInfo) || attributeCheck(value));
        };
    }
    if (IsAnd(combine))
    {
        return [combine, dataTypeCheck = std::move(dataTypeCheck), attributeCheck = std::move(attributeCheck)](
                   const DataInfo& dataInfo, StandardAttributes value) {
            return NegateIfRequired(combine, dataTypeCheck(dataInfo) && attributeCheck(value));
        };
    }
    return [](const DataInfo&, StandardAttributes) { return false; };
}

DataFilter::CheckFunction DataFilter::BuildCheckFunc(FilterCombine combine, FilterCombine dataTypeCombine,
    const std::vector<DataType>& dataTypes, FilterCombine attributeCombine, StandardAttributes attributes)
{
    return BuildCheckFunc(combine, dataTypeCombine, attributeCombine,
        BuildCheckDataTypeFunc(dataTypeCombine, dataTypes),
        BuildCheckStandardAttributesFunc(attributeCombine, attributes));
}

void DataFilter::Serialize(RscWriter& writer) const
{
    writer.Write(static_cast<std::int32_t>(combine));
    writer.Write(static_cast<std::int32_t>(dataTypeCombine));
    std::vector<std::uint32_t> codes;
    codes.reserve(dataTypes.size());
    for (DataType t : dataTypes)
    {
        codes.push_back(static_cast<std::uint32_t>(t));
    }
    writer.Write(codes);
    writer.Write(static_cast<std::int32_t>(attributeCombine));
    writer.Write(static_cast<std::uint64_t>(attributes));
}

void DataFilter::Deserialize(RscReader& reader)
{
    std::int32_t value = 0;
    reader.Read(value);
    combine = static_cast<FilterCombine>(value);
    reader.Read(value);
    dataTypeCombine = static_cast<FilterCombine>(value);
    // The codec grows the list only with codes that arrive.
    std::vector<std::uint32_t> codes;
    reader.Read(codes);
    for (std::uint32_t code : codes)
    {
        dataTypes.push_back(static_cast<DataType>(code));
    }
    reader.Read(value);
    attributeCombine = static_cast<FilterCombine>(value);
    std::uint64_t flags = 0;
    reader.Read(flags);
    attributes = static_cast<StandardAttributes>(flags);
    check = BuildCheckFunc(combine, dataTypeCombine, dataTypes, attributeCombine, attributes);
}

} // namespace Kiv::Plc::Commons::Meta
