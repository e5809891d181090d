#include "Kiv/Plc/Commons/Meta/DataFilter.hpp"
#include "Kiv/Plc/Commons/Tests/MetaWireTestSupport.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Plc::Commons::Tests
{

using namespace Kiv::Plc::Commons::Meta;
using C = FilterCombine;
using A = StandardAttribute;

namespace
{
DataInfo Variable(std::uint32_t code)
{
    return DataInfo(DataTag("v", nullptr, static_cast<DataType>(code), TypeIdentifier::Empty, false));
}

// The variables every case is applied to, with the expected answer per case
// given as a string of '1' and '0' in this order.
struct Probe
{
    std::uint32_t code;
    StandardAttributes attributes;
};
const Probe Probes[] = {
    {0x0B, A::None},                  // Int32
    {0x40B, A::None},                 // Int32[]
    {0x0E, A::None},                  // Float32
    {0x0E, A::Retain},                // Float32, Retain
    {0x0B, A::Retain},                // Int32, Retain
    {0x0B, A::ReadOnly | A::Retain},  // Int32, ReadOnly|Retain
    {0x09, A::ReadOnly},              // Int16, ReadOnly
};

struct Case
{
    const char* what;
    std::function<DataFilter()> make;
    const char* expected;
};

const Case Cases[] = {
    {"Any", [] { return DataFilter::Any(); }, "1111111"},
    {"HasDataType Int32", [] { return DataFilter::HasDataType(DataType::Int32); }, "1100110"},
    {"HasDataType Int32[]", [] { return DataFilter::HasDataType(static_cast<DataType>(0x40B)); }, "0000000"},
    {"HasStandardAttribute Retain", [] { return DataFilter::HasStandardAttribute(A::Retain); }, "0001110"},
    {"And [Int32, Int16]", [] { return DataFilter(C::None, C::And, {DataType::Int32, DataType::Int16}, C::None, A::None); },
        "0000000"},
    {"And [Int32, Int32]", [] { return DataFilter(C::None, C::And, {DataType::Int32, DataType::Int32}, C::None, A::None); },
        "1100110"},
    {"And []", [] { return DataFilter(C::None, C::And, {}, C::None, A::None); }, "0000000"},
    {"Nand []", [] { return DataFilter(C::None, C::Nand, {}, C::None, A::None); }, "1111111"},
    {"attributes And none", [] { return DataFilter(C::None, C::None, {}, C::And, A::None); }, "1110000"},
    {"attributes Or none", [] { return DataFilter(C::None, C::None, {}, C::Or, A::None); }, "1111111"},
    {"attributes Nor none", [] { return DataFilter(C::None, C::None, {}, C::Nor, A::None); }, "0000000"},
    {"join None of both", [] { return DataFilter(C::None, C::Or, {DataType::Int32}, C::Or, A::Retain); }, "0000000"},
    {"Or of both", [] { return DataFilter(C::Or, C::Or, {DataType::Int32}, C::Or, A::Retain); }, "1101110"},
    {"And of both", [] { return DataFilter(C::And, C::Or, {DataType::Int32}, C::Or, A::Retain); }, "0000110"},
    {"Nor of both", [] { return DataFilter(C::Nor, C::Or, {DataType::Int32}, C::Or, A::Retain); }, "0010001"},
    {"Nor of types", [] { return DataFilter(C::Nor, C::Or, {DataType::Int32}, C::None, A::None); }, "0011001"},
    {"And without criteria", [] { return DataFilter(C::And, C::None, {}, C::None, A::None); }, "0000000"},
    {"combine out of table", [] { return DataFilter(static_cast<C>(9), C::Or, {DataType::Int32}, C::Or, A::Retain); },
        "0000000"},
};

std::string Answers(const DataFilter& filter)
{
    std::string answers;
    for (const Probe& probe : Probes)
    {
        answers += filter(Variable(probe.code), probe.attributes) ? '1' : '0';
    }
    return answers;
}
} // namespace

TEST(DataFilterTest, Cases)
{
    for (const Case& c : Cases)
    {
        EXPECT_EQ(c.expected, Answers(c.make())) << c.what;
    }
}

TEST(DataFilterTest, CasesAfterARoundTrip)
{
    for (bool tagging : {true, false})
    {
        for (const Case& c : Cases)
        {
            const DataFilter read = RoundTrip(c.make(), tagging);
            EXPECT_EQ(c.expected, Answers(read)) << c.what << " tagging " << tagging;
        }
    }
}

// The building blocks composed by hand answer as the filter composes them.
TEST(DataFilterTest, BuildingBlocks)
{
    for (const Case& c : Cases)
    {
        const DataFilter f = c.make();
        const DataFilter::CheckFunction check = DataFilter::BuildCheckFunc(f.GetCombine(), f.GetDataTypeCombine(),
            f.GetAttributeCombine(), DataFilter::BuildCheckDataTypeFunc(f.GetDataTypeCombine(), f.GetDataTypes()),
            DataFilter::BuildCheckStandardAttributesFunc(f.GetAttributeCombine(), f.GetAttributes()));
        std::string answers;
        for (const Probe& probe : Probes)
        {
            answers += check(Variable(probe.code), probe.attributes) ? '1' : '0';
        }
        EXPECT_EQ(c.expected, answers) << c.what;
    }
    EXPECT_TRUE(DataFilter::NegateIfRequired(C::Nand, false));
    EXPECT_FALSE(DataFilter::NegateIfRequired(C::And, false));
}

TEST(DataFilterTest, DefaultFilterIsOnlyADeserializeTarget)
{
    const DataFilter filter;
    EXPECT_THROW((void)filter.IsValid(DataInfo::Empty, A::None), std::bad_function_call);
}

TEST(DataFilterTest, FilterCombineTextForm)
{
    std::ostringstream os;
    os << C::Nand << ' ' << C::None;
    EXPECT_EQ("Nand None", os.str());
    C value = C::None;
    EXPECT_TRUE(TryGetEnumValue("Nor", value));
    EXPECT_EQ(C::Nor, value);
}

TEST(DataFilterTest, StandardAttributesTextForm)
{
    std::ostringstream os;
    os << A::None << ' ' << (A::ReadOnly | A::Retain);
    EXPECT_EQ("None ReadOnly|Retain", os.str());
    std::istringstream is("Input|Redundant");
    StandardAttributes value = A::None;
    is >> value;
    EXPECT_EQ(A::Input | A::Redundant, value);
}

} // namespace Kiv::Plc::Commons::Tests
