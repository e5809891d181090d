#include "Kiv/Plc/Commons/Meta/DataFilter.hpp"

#include "Kiv/Plc/Commons/Internal/Meta/MetaWire.hpp"
#include "Kiv/System/Rsc/Services/RscCodec.hpp"

#include <algorithm>
#include <optional>
#include <utility>

namespace Kiv::Plc::Commons::Meta
{

using namespace Kiv::System::Rsc::Services;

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

namespace
{
// The data-type criterion: any (Or) or every (And) listed code equals the
// variable's base type, negated for Nor and Nand. Called inline by the
// composed check.
struct DataTypeTest
{
    bool every;
    bool negate;
    std::vector<std::uint32_t> codes;

    bool operator()(const DataInfo& dataInfo) const noexcept
    {
        const std::uint32_t b = BaseTypeOf(dataInfo);
        bool r;
        if (every)
        {
            r = !codes.empty() && std::all_of(codes.begin(), codes.end(), [b](std::uint32_t t) { return t == b; });
        }
        else
        {
            r = std::any_of(codes.begin(), codes.end(), [b](std::uint32_t t) { return t == b; });
        }
        return r != negate;
    }
};

// The attribute criterion: some (Or) or every (And) wanted flag is set; no
// wanted flag means anything (Or) or no flag at all (And).
struct AttributeTest
{
    bool every;
    bool negate;
    std::uint64_t wanted;

    bool operator()(StandardAttributes value) const noexcept
    {
        const auto v = static_cast<std::uint64_t>(value);
        bool r;
        if (every)
        {
            r = wanted == 0 ? v == 0 : (v & wanted) == wanted;
        }
        else
        {
            r = wanted == 0 || (v & wanted) != 0;
        }
        return r != negate;
    }
};

std::optional<DataTypeTest> MakeDataTypeTest(FilterCombine combine, const std::vector<DataType>& dataTypes)
{
    if (!IsOr(combine) && !IsAnd(combine))
    {
        return std::nullopt;
    }
    DataTypeTest test{IsAnd(combine), DataFilter::NegateIfRequired(combine, false), {}};
    test.codes.reserve(dataTypes.size());
    for (DataType t : dataTypes)
    {
        test.codes.push_back(static_cast<std::uint32_t>(t));
    }
    return test;
}

std::optional<AttributeTest> MakeAttributeTest(FilterCombine combine, StandardAttributes attributes)
{
    if (!IsOr(combine) && !IsAnd(combine))
    {
        return std::nullopt;
    }
    return AttributeTest{IsAnd(combine), DataFilter::NegateIfRequired(combine, false),
        static_cast<std::uint64_t>(attributes)};
}

// The join of the criteria present, for the combine K: the sub-checks are
// called inline, so applying the result is one indirect call.
template <class TypeCheck, class AttrCheck>
DataFilter::CheckFunction Join(FilterCombine combine, std::optional<TypeCheck> typeCheck,
    std::optional<AttrCheck> attributeCheck)
{
    const bool negate = DataFilter::NegateIfRequired(combine, false);
    if (!typeCheck && !attributeCheck)
    {
        const bool all = combine == FilterCombine::None;
        return [all](const DataInfo&, StandardAttributes) { return all; };
    }
    if (typeCheck && !attributeCheck)
    {
        return [negate, t = std::move(*typeCheck)](const DataInfo& dataInfo, StandardAttributes) {
            return t(dataInfo) != negate;
        };
    }
    if (!typeCheck)
    {
        return [negate, a = std::move(*attributeCheck)](const DataInfo&, StandardAttributes value) {
            return a(value) != negate;
        };
    }
    if (IsOr(combine))
    {
        return [negate, t = std::move(*typeCheck), a = std::move(*attributeCheck)](
                   const DataInfo& dataInfo, StandardAttributes value) { return (t(dataInfo) || a(value)) != negate; };
    }
    if (IsAnd(combine))
    {
        return [negate, t = std::move(*typeCheck), a = std::move(*attributeCheck)](
                   const DataInfo& dataInfo, StandardAttributes value) { return (t(dataInfo) && a(value)) != negate; };
    }
    return [](const DataInfo&, StandardAttributes) { return false; };
}
} // namespace

DataFilter::DataTypeCheck DataFilter::BuildCheckDataTypeFunc(
    FilterCombine combine, const std::vector<DataType>& dataTypes)
{
    auto test = MakeDataTypeTest(combine, dataTypes);
    return test ? DataTypeCheck(std::move(*test)) : DataTypeCheck();
}

DataFilter::AttributeCheck DataFilter::BuildCheckStandardAttributesFunc(
    FilterCombine combine, StandardAttributes attributes)
{
    auto test = MakeAttributeTest(combine, attributes);
    return test ? AttributeCheck(*test) : AttributeCheck();
}

DataFilter::CheckFunction DataFilter::BuildCheckFunc(FilterCombine combine, FilterCombine, FilterCombine,
    DataTypeCheck dataTypeCheck, AttributeCheck attributeCheck)
{
    return Join(combine, dataTypeCheck ? std::optional<DataTypeCheck>(std::move(dataTypeCheck)) : std::nullopt,
        attributeCheck ? std::optional<AttributeCheck>(std::move(attributeCheck)) : std::nullopt);
}

DataFilter::CheckFunction DataFilter::BuildCheckFunc(FilterCombine combine, FilterCombine dataTypeCombine,
    const std::vector<DataType>& dataTypes, FilterCombine attributeCombine, StandardAttributes attributes)
{
    return Join(combine, MakeDataTypeTest(dataTypeCombine, dataTypes), MakeAttributeTest(attributeCombine, attributes));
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
