#include "Kiv/Plc/Commons/Gds/StaticStringBase.hpp"
#include "Kiv/Plc/Commons/Internal/Meta/MetaWire.hpp"
#include "Kiv/Plc/Commons/Meta/ArrayNavigator.hpp"
#include "Kiv/Plc/Commons/Meta/DataInfo.hpp"
#include "Kiv/Plc/Commons/Meta/IChangeNavigator.hpp"
#include "Kiv/Plc/Commons/Meta/ITypeNavigator.hpp"

#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace Kiv::Plc::Commons::Tests
{

using Kiv::System::Commons::Tests::MessageOf;

using namespace Kiv::Plc::Commons::Meta;

namespace
{

// Answers every type question with one type info and counts the questions.
class FixedTypeNavigator : public ITypeNavigator
{
public:
    explicit FixedTypeNavigator(TypeInfo answer = TypeInfo::Empty) : answer(std::move(answer)) {}

    TypeInfo GetTypeInfo(const TypeIdentifier&, bool background) override
    {
        ++calls;
        lastBackground = background;
        return answer;
    }
    void GetChilds(const TypeIdentifier&, std::vector<ChildTypeInfo>&, bool) override {}
    ChildTypeInfo GetChild(const TypeIdentifier&, const String&, bool) override { return ChildTypeInfo::Empty; }

    TypeInfo answer;
    int calls = 0;
    bool lastBackground = false;
};

class RecordingChangeNavigator : public IChangeNavigator
{
public:
    bool ChangeReference(const DataTag&) override
    {
        calls += "R";
        return answer;
    }
    bool ChangePointer(const DataTag&) override
    {
        calls += "P";
        return answer;
    }
    std::string calls;
    bool answer = true;
};

DataInfo Variable(const char* name, std::uint32_t code, const void* address = nullptr,
    const ArrayDimensions& dimensions = ArrayDimensions::Empty)
{
    return DataInfo(DataTag(name, address, static_cast<DataType>(code), TypeIdentifier::Empty, false), dimensions);
}

// A static string of capacity N in PLC memory.
template <std::uint16_t N>
struct alignas(2) TestStaticString
{
    TestStaticString() : header(N) {}
    Gds::StaticStringBase header;
    std::array<std::uint8_t, N + 2> data{};
};
} // namespace

TEST(DataInfoTest, Sizes)
{
    FixedTypeNavigator navigator;
    struct Case
    {
        std::uint32_t code;
        ArrayDimensions dimensions;
        std::uint32_t base;
        std::uint32_t data;
        std::uint32_t variable;
        std::uint32_t alignment;
    };
    constexpr std::uint32_t P = sizeof(void*);
    const Case cases[] = {
        {0x0B, {}, 4, 4, 4, 4},
        {0x40B, ArrayDimensions{10u}, 4, 40, 40, 4},
        {0x20B, ArrayDimensions{10u}, 4, 40, P, alignof(void*)},
        {0x60B, ArrayDimensions{10u}, 4, 40, P, 0},
        {0x80D, {}, 8, 8, 8, 8},
    };
    for (const Case& c : cases)
    {
        const DataInfo info = Variable("v", c.code, nullptr, c.dimensions);
        EXPECT_EQ(c.base, info.GetBaseDataTypeSize(navigator)) << std::hex << c.code;
        EXPECT_EQ(c.data, info.GetDataSize(navigator)) << std::hex << c.code;
        EXPECT_EQ(c.variable, info.GetVariableSize(navigator)) << std::hex << c.code;
        if (c.alignment != 0)
        {
            EXPECT_EQ(c.alignment, info.GetVariableAlignment(navigator)) << std::hex << c.code;
        }
    }
    EXPECT_EQ(0, navigator.calls);
    EXPECT_EQ(DataInfo(DataTag(), ArrayDimension(0)).GetDimensions().size(), 0u);
}

TEST(DataInfoTest, ComplexSizesComeFromTheNavigator)
{
    FixedTypeNavigator navigator(TypeInfo(DataType::Struct, TypeIdentifier::Empty, 12, 4));
    DataInfo info(DataTag("s", nullptr, DataType::Struct, TypeIdentifier("S", "N", nullptr), true));
    EXPECT_EQ(12u, info.GetBaseDataTypeSize(navigator));
    EXPECT_TRUE(navigator.lastBackground);
    EXPECT_EQ(4u, info.GetDataAlignment(navigator));
    EXPECT_EQ(12u, info.GetTypeInfo(navigator).GetSize());

    navigator.answer = TypeInfo(DataType::Struct, TypeIdentifier::Empty, 0, 0);
    EXPECT_EQ("Could not determine type size of 's'", MessageOf([&] { (void)info.GetBaseDataTypeSize(navigator); }));
    EXPECT_EQ("Could not determine alignment of 's'", MessageOf([&] { (void)info.GetDataAlignment(navigator); }));
    navigator.answer = TypeInfo(DataType::Int64, TypeIdentifier::Empty, 0, 0);
    EXPECT_EQ(8u, info.GetBaseDataTypeSize(navigator));

    const TypeInfo elementary = Variable("a", 0x409, nullptr, ArrayDimensions{4u}).GetTypeInfo(navigator);
    EXPECT_EQ(DataType::Int16, elementary.GetDataType());
    EXPECT_EQ(2u, elementary.GetSize());
    EXPECT_EQ(2u, elementary.GetAlignment());
    EXPECT_TRUE(elementary.GetDimensions().empty());
}

TEST(DataInfoTest, StaticStringSizeIsReadFromTheString)
{
    FixedTypeNavigator navigator;
    TestStaticString<77> narrow;
    TestStaticString<79> reports84;
    EXPECT_EQ(82u, Variable("s", 0x2A, &narrow).GetBaseDataTypeSize(navigator));
    EXPECT_EQ(84u, Variable("s", 0x2A, &reports84).GetBaseDataTypeSize(navigator));
    EXPECT_EQ(160u, Variable("w", 0x2E, &narrow).GetBaseDataTypeSize(navigator));

    // Behind a pointer.
    const void* pointer = &reports84;
    EXPECT_EQ(84u, Variable("p", 0x22A, &pointer).GetBaseDataTypeSize(navigator));
    EXPECT_EQ("Attempt to dereference variableAddress == nullptr for DataTag: name=p, dataType=StaticString*",
        MessageOf([&] { (void)Variable("p", 0x22A).GetBaseDataTypeSize(navigator); }));
    EXPECT_EQ("Could not determine type size of 's'",
        MessageOf([&] { (void)Variable("s", 0x2A).GetBaseDataTypeSize(navigator); }));
}

// The size a string reports is rounded up to the string alignment (2): the
// size rule itself always gives even sizes, so the rounding is shown alone.
TEST(DataInfoTest, StringSizeIsRoundedToTheAlignment)
{
    EXPECT_EQ(84u, Internal::Meta::RoundUpToAlignment(83, 2));
    EXPECT_EQ(84u, Internal::Meta::RoundUpToAlignment(84, 2));
    EXPECT_EQ(83u, Internal::Meta::RoundUpToAlignment(83, 0));
}

TEST(DataInfoTest, ResolveIndirectionAndChange)
{
    std::int32_t value = 0;
    const void* pointer = &value;
    DataTag tag("p", &pointer, static_cast<DataType>(0x20B), TypeIdentifier::Empty, false);
    DataTag nullTag("n", nullptr, static_cast<DataType>(0x20B), TypeIdentifier::Empty, false);
    nullTag.ResolveIndirection();
    EXPECT_EQ(static_cast<DataType>(0x20B), nullTag.GetDataType());
    tag.ResolveIndirection();
    EXPECT_EQ(&value, tag.GetDataAddress());
    EXPECT_EQ(DataType::Int32, tag.GetDataType());
    tag.ResolveIndirection();
    EXPECT_EQ(&value, tag.GetDataAddress());

    RecordingChangeNavigator navigator;
    DataTag both("b", &value, static_cast<DataType>(0x120B), TypeIdentifier::Empty, false);
    both.Change(&navigator);
    EXPECT_EQ("", navigator.calls) << "no change address: the navigator is not asked";
    std::int32_t other = 0;
    both.SetChangeCounterpart(DataTag("o", &other, DataType::Int32, TypeIdentifier::Empty, false));
    navigator.answer = false;
    both.Change(&navigator);
    EXPECT_EQ(&value, both.GetDataAddress());
    navigator.answer = true;
    both.Change(&navigator);
    EXPECT_EQ("RR", navigator.calls);
    EXPECT_EQ(&other, both.GetDataAddress());
    EXPECT_EQ(&value, both.GetChangeAddress());
}

TEST(DataInfoTest, ArrayNavigatorWalksElements)
{
    FixedTypeNavigator navigator;
    std::array<std::int32_t, 3> values{};
    ArrayNavigator oneDimension(Variable("a", 0x40B, values.data(), ArrayDimensions{3u}), navigator);
    auto enumerator = oneDimension.GetEnumerator();
    for (std::size_t i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(enumerator.MoveNext());
        EXPECT_EQ(&values[i], enumerator.GetCurrent().GetDataTag().GetDataAddress());
        EXPECT_EQ(DataType::Int32, enumerator.GetCurrent().GetDataTag().GetDataType());
        EXPECT_EQ("a", enumerator.GetCurrent().GetDataTag().GetName());
    }
    EXPECT_FALSE(enumerator.MoveNext());

    std::array<std::int16_t, 6> matrix{};
    ArrayNavigator twoDimensions(Variable("m", 0x409, matrix.data(), ArrayDimensions{2u, 3u}), navigator);
    auto rows = twoDimensions.GetEnumerator();
    ASSERT_TRUE(rows.MoveNext());
    EXPECT_EQ(&matrix[0], rows.GetCurrent().GetDataTag().GetDataAddress());
    ASSERT_TRUE(rows.MoveNext());
    EXPECT_EQ(&matrix[3], rows.GetCurrent().GetDataTag().GetDataAddress());
    EXPECT_EQ(static_cast<DataType>(0x409), rows.GetCurrent().GetDataTag().GetDataType());
    EXPECT_EQ(ArrayDimensions{3u}, rows.GetCurrent().GetDimensions());
    EXPECT_FALSE(rows.MoveNext());

    EXPECT_EQ("Argument 'variableInfo' does not specify an array.",
        MessageOf([&] { ArrayNavigator(Variable("x", 0x0B), navigator); }));
    EXPECT_EQ("Attempt to dereference variableAddress == nullptr for DataTag: name=x, dataType=Int32[]*",
        MessageOf([&] { ArrayNavigator(Variable("x", 0x60B, nullptr, ArrayDimensions{2u}), navigator); }));
}

} // namespace Kiv::Plc::Commons::Tests
