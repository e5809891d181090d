#include "GdsFixtures.hpp"

#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Layout/BufferLayoutBuilder.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Layout/DataLayout.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Layout/DataLayoutComparer.hpp"
#include "Kiv/Plc/Commons/Meta/ArrayDimension.hpp"
#include "Kiv/Plc/Commons/Meta/DataTag.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Plc::Commons::Tests
{
namespace
{

using namespace Kiv::Plc::Commons::Internal::Gds;
using namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Layout;
using Kiv::Plc::Commons::Meta::ArrayDimension;
using Kiv::Plc::Commons::Meta::ChildTypeInfo;
using Kiv::Plc::Commons::Meta::DataInfo;
using Kiv::Plc::Commons::Meta::DataTag;
using Kiv::Plc::Commons::Meta::TypeIdentifier;
using Kiv::Plc::Commons::Meta::TypeInfo;

// Every structured type is 10 bytes, aligned to 4.
class StructNavigator : public Kiv::Plc::Commons::Meta::ITypeNavigator
{
public:
    TypeInfo GetTypeInfo(const TypeIdentifier& identifier, bool) override
    {
        return TypeInfo(DataType::Struct, identifier, 10, 4);
    }
    void GetChilds(const TypeIdentifier&, std::vector<ChildTypeInfo>&, bool) override {}
    ChildTypeInfo GetChild(const TypeIdentifier&, const String&, bool) override { return ChildTypeInfo::Empty; }
};

DataInfo Info(const char* name, DataType type)
{
    return DataInfo(DataTag(name, nullptr, type, TypeIdentifier(), false));
}

struct Variable
{
    std::string name;
    DataType type;
    std::int64_t offset = -1; // -1: no explicit offsets
    std::uint8_t bitOffset = 0;
};

class GdsDataLayoutTest : public GdsSegmentTest
{
protected:
    std::shared_ptr<IDataLayout> Build(DataLayoutKind kind, const std::vector<Variable>& variables, bool expected = true)
    {
        DataLayoutSettings settings;
        settings.LayoutKind = kind;
        for (const auto& v : variables)
        {
            DataInfo info = HasFlag(v.type, DataType::Array)
                                ? DataInfo(DataTag(v.name.c_str(), nullptr, v.type, TypeIdentifier(), false),
                                           ArrayDimension(5))
                                : Info(v.name.c_str(), v.type);
            settings.AddDataInfo(v.name.c_str(), info);
            if (v.offset >= 0)
            {
                settings.AddExplicitOffsets(v.name.c_str(), {static_cast<std::uint32_t>(v.offset), v.bitOffset});
            }
        }
        BufferLayoutBuilder<GdsSharedData> builder(settings, std::make_shared<StructNavigator>());
        std::shared_ptr<IDataLayout> layout;
        error.clear();
        EXPECT_EQ(builder.CreateDataLayout(layout, error), expected) << error;
        records.push_back(layout);
        return layout;
    }

    void TearDown() override
    {
        for (auto& layout : records)
        {
            auto* record = static_cast<DataLayout<GdsSharedData>&>(*layout).GetLayoutData();
            DataLayout<GdsSharedData>::DestroyRecord(record);
        }
        GdsSegmentTest::TearDown();
    }

    static bool ReadOnly(const std::shared_ptr<IDataLayout>& layout)
    {
        return static_cast<DataLayout<GdsSharedData>&>(*layout).GetLayoutData()->readOnly != 0;
    }

    std::string error;
    std::vector<std::shared_ptr<IDataLayout>> records;
};

TEST_F(GdsDataLayoutTest, SortedPlacesLargestAlignmentFirst)
{
    auto layout = Build(DataLayoutKind::Sorted,
                        {{"x", DataType::Boolean}, {"y", DataType::Int32}, {"z", DataType::Int64},
                         {"s", DataType::Struct}, {"a", DataType::Int16 | DataType::Array}});
    EXPECT_EQ(layout->GetVariableOffset("z"), 0u);
    EXPECT_EQ(layout->GetVariableOffset("y"), 8u);
    EXPECT_EQ(layout->GetVariableOffset("s"), 12u);
    EXPECT_EQ(layout->GetVariableOffset("a"), 22u);
    EXPECT_EQ(layout->GetVariableOffset("x"), 32u);
    EXPECT_EQ(layout->GetMemorySize(), 36u);
    EXPECT_EQ(layout->GetVariableInfo("s").dataType, 0x404u);
    EXPECT_EQ(layout->GetVariableInfo("s").count, 10u);
    EXPECT_EQ(layout->GetVariableInfo("a").count, 5u);
    EXPECT_TRUE(ReadOnly(layout));
    auto names = layout->GetVariableNames();
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()),
              (std::vector<std::string>{"a", "s", "x", "y", "z"}));
}

TEST_F(GdsDataLayoutTest, SortedOfThreeScalars)
{
    auto layout = Build(DataLayoutKind::Sorted, {{"x", DataType::Boolean}, {"y", DataType::Int32}, {"z", DataType::Int64}});
    EXPECT_EQ(layout->GetVariableOffset("z"), 0u);
    EXPECT_EQ(layout->GetVariableOffset("y"), 8u);
    EXPECT_EQ(layout->GetVariableOffset("x"), 12u);
    EXPECT_EQ(layout->GetMemorySize(), 16u);
    auto ab = Build(DataLayoutKind::Sorted, {{"a", DataType::Int32}, {"b", DataType::Int32}});
    EXPECT_EQ(ab->GetVariableOffset("b"), 0u);
    EXPECT_EQ(GdsMessageOf([&] { ab->GetVariableOffset("c"); }), "GetVariableInfo: Variable 'c' does not exist.");
}

TEST_F(GdsDataLayoutTest, ExplicitTakesConfiguredOffsets)
{
    auto layout = Build(DataLayoutKind::Explicit, {{"i", DataType::Int32, 8}, {"j", DataType::Int16, 0},
                                                   {"b0", DataType::Bit, 3, 0}, {"b5", DataType::Bit, 3, 5}});
    EXPECT_EQ(layout->GetMemorySize(), 12u);
    EXPECT_EQ(layout->GetVariableOffset("b5"), 3u);
    EXPECT_EQ(layout->GetVariableBitOffset("b5"), 5u);
    EXPECT_FALSE(ReadOnly(layout));
    auto& own = static_cast<DataLayout<GdsSharedData>&>(*layout);
    EXPECT_EQ(GdsMessageOf([&] { own.AppendVariable("i", {DataType::Int8, 1}, 1); }),
              "Datalayout: Variable 'i' already exists!");
}

TEST_F(GdsDataLayoutTest, ExplicitWithoutOffsetsFailsAndKeepsWhatWasAdded)
{
    auto layout = Build(DataLayoutKind::Explicit, {{"a", DataType::Int32, 0}, {"p", DataType::Int32}}, false);
    EXPECT_EQ(error, "Could not find explicit offsets of Port 'p'.");
    uint32_t offset = 0;
    EXPECT_TRUE(layout->TryGetVariableOffset("a", offset));
    DataLayoutSettings settings;
    EXPECT_EQ(GdsMessageOf([&] { settings.GetExplicitVarOffsets("p"); }),
              "GetExplicitVarOffsets: Could not find explicit offsets of Port 'p'.");
}

// Structured variables were appended at the size reached half-way, in hash
// order, so explicit variables inserted later overlapped them.
TEST_F(GdsDataLayoutTest, ExplicitPlacesStructuredVariablesBehindAllConfiguredOnes)
{
    auto layout = Build(DataLayoutKind::Explicit,
                        {{"a", DataType::Int32, 0}, {"m", DataType::Struct}, {"z", DataType::Int32, 8}});
    EXPECT_EQ(layout->GetVariableOffset("m"), 12u);
    EXPECT_EQ(layout->GetMemorySize(), 22u);
}

TEST_F(GdsDataLayoutTest, ExplicitRefusesBitOffsetsAboveSeven)
{
    Build(DataLayoutKind::Explicit, {{"b", DataType::Bit, 0, 8}}, false);
    EXPECT_EQ(error, "Bit offset of Port 'b' is above 7.");
}

TEST_F(GdsDataLayoutTest, UnsupportedKindsAndTypesAreReported)
{
    Build(DataLayoutKind::Sequential, {}, false);
    EXPECT_EQ(error, "LayoutKind 'Sequential' is not supported yet.");
    Build(DataLayoutKind::None, {}, false);
    EXPECT_EQ(error, "CreateDataLayout() - Unknown LayoutKind.");
    Build(DataLayoutKind::Sorted, {{"s", DataType::String}}, false);
    EXPECT_EQ(error, "Could not add variable 's' to data layout. 'DataType::None'.");
    Build(DataLayoutKind::Sorted, {{"e", DataType::ArrayElement}}, false);
    EXPECT_EQ(error, "DataType::ArrayElement is not supported yet. Variable: 'e'");
    Build(DataLayoutKind::Sorted, {{"n", DataType::None}}, false);
    EXPECT_EQ(error, "The data type of item 'n' is not supported yet. Unknown DataType.");
}

TEST_F(GdsDataLayoutTest, CompletedLayoutRefusesNewVariables)
{
    auto layout = Build(DataLayoutKind::Sorted, {{"x", DataType::Int8}});
    auto& own = static_cast<DataLayout<GdsSharedData>&>(*layout);
    EXPECT_EQ(GdsMessageOf([&] { own.AppendVariable("y", {DataType::Int8, 1}, 1); }),
              "Datalayout: Append variable 'y' to is not allowed. Data layout is readonly.");
    EXPECT_EQ(GdsMessageOf([&] { own.InsertVariable("y", {DataType::Int8, 1}, 1, 0, 0); }),
              "InsertVariable: InsertVariable 'y' is not allowed.");
}

struct CompareCase
{
    const char* what;
    std::vector<Variable> source;
    std::vector<Variable> destination;
    bool same;
    std::vector<std::vector<std::uint32_t>> items; // {src, dest, length}
};

class GdsDataLayoutCompareTest : public GdsDataLayoutTest, public ::testing::WithParamInterface<CompareCase>
{
};

TEST_P(GdsDataLayoutCompareTest, PairsVariablesByName)
{
    const CompareCase& c = GetParam();
    auto source = Build(DataLayoutKind::Explicit, c.source);
    auto destination = Build(DataLayoutKind::Explicit, c.destination);
    std::vector<DataLayoutComparer::CopyItem> items;
    EXPECT_EQ(DataLayoutComparer::Compare(source, destination, items), c.same) << c.what;
    std::vector<std::vector<std::uint32_t>> got;
    for (const auto& item : items)
    {
        got.push_back({item.SrcOffset, item.DestOffset, item.Length});
    }
    EXPECT_EQ(got, c.items) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GdsDataLayoutCompareTest,
    ::testing::Values(
        CompareCase{"itself", {{"a", DataType::Int32, 0}, {"b", DataType::Int16, 4}},
                    {{"a", DataType::Int32, 0}, {"b", DataType::Int16, 4}}, true, {{0, 0, 4}, {4, 4, 2}}},
        // Pairing by name: both swapped variables keep their ranges, and
        // the moved offsets make the layouts differ.
        CompareCase{"swapped", {{"a", DataType::Int32, 0}, {"b", DataType::Int32, 4}},
                    {{"b", DataType::Int32, 0}, {"a", DataType::Int32, 4}}, false, {{0, 4, 4}, {4, 0, 4}}},
        // A variable named after the others, placed first: the walk by
        // offset lost every range behind it.
        CompareCase{"gained", {{"b", DataType::Int32, 0}, {"c", DataType::Int32, 4}},
                    {{"z", DataType::Int64, 0}, {"b", DataType::Int32, 8}, {"c", DataType::Int32, 12}}, false,
                    {{0, 8, 4}, {4, 12, 4}}},
        CompareCase{"count", {{"a", DataType::Int16 | DataType::Array, 0}}, {{"a", DataType::Int16, 0}}, false, {}},
        CompareCase{"bit", {{"a", DataType::Bit, 0, 1}}, {{"a", DataType::Bit, 0, 2}}, false, {}}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace
} // namespace Kiv::Plc::Commons::Tests
