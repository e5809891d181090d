#include "Kiv/Plc/Commons/Meta/ArrayDimensions.hpp"
#include "Kiv/Plc/Commons/Meta/ChildInfo.hpp"
#include "Kiv/Plc/Commons/Meta/ChildTypeInfo.hpp"
#include "Kiv/Plc/Commons/Meta/TypeInfo.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace Kiv::Plc::Commons::Tests
{

using namespace Kiv::Plc::Commons::Meta;

TEST(ArrayDimensionsTest, ProductAndTextForm)
{
    EXPECT_EQ(1u, ArrayDimensions::Empty.GetDimensionsProduct());
    EXPECT_EQ(12u, (ArrayDimensions{3u, 4u}).GetDimensionsProduct());
    EXPECT_EQ(0u, (ArrayDimensions{0x10000u, 0x10000u}).GetDimensionsProduct()) << "32-bit wrap-around";
    const ArrayDimensions fromLengths{5u, 2u};
    EXPECT_EQ((ArrayDimensions{ArrayDimension(5, 0), ArrayDimension(2, 0)}), fromLengths);

    EXPECT_EQ("{}", ArrayDimensions::Empty.ToString());
    std::ostringstream os;
    os << ArrayDimensions{ArrayDimension(3, 0), ArrayDimension(4, 1)};
    EXPECT_EQ("{[3];[1,4]}", os.str());
    EXPECT_EQ("{[-5,10]}", (ArrayDimensions{ArrayDimension(10, -5)}).ToString());
}

TEST(ArrayDimensionsTest, TypeInfoConstructorsFollowTheDimensions)
{
    EXPECT_EQ(static_cast<DataType>(0x442),
        TypeInfo(DataType::Struct, TypeIdentifier::Empty, 8, 4, ArrayDimension(10)).GetDataType());
    EXPECT_EQ(DataType::Struct,
        TypeInfo(DataType::Struct, TypeIdentifier::Empty, 8, 4, ArrayDimensions::Empty).GetDataType());
    EXPECT_EQ(4u, TypeInfo(DataType::Int32, TypeIdentifier::Empty).GetSize());
    EXPECT_EQ(0u, TypeInfo(static_cast<DataType>(0x40B), TypeIdentifier::Empty).GetSize());
    EXPECT_EQ(4u, TypeInfo(DataType::IecDate, TypeIdentifier::Empty).GetAlignment());

    TypeInfo info(DataType::Int32, TypeIdentifier::Empty, 4, 4);
    info.InsertDimension(ArrayDimension(0));
    EXPECT_TRUE(info.GetDimensions().empty());
    info.InsertDimension(ArrayDimension(2));
    EXPECT_EQ(1u, info.GetDimensions().size());
    EXPECT_EQ(DataType::Int32, info.GetDataType()) << "InsertDimension leaves the flag alone";

    EXPECT_EQ(8u, ChildTypeInfo("c", 0, TypeInfo(DataType::Int64, TypeIdentifier::Empty, 0, 8), ChildKind::Instance)
                      .GetSize());
    EXPECT_EQ(0u, ChildTypeInfo("c", 0, TypeInfo(DataType::Struct, TypeIdentifier::Empty, 0, 8), ChildKind::Instance)
                      .GetSize());
    EXPECT_EQ(0xFFFFFFFFu, ChildTypeInfo().GetOffset());
    EXPECT_EQ(0xFFFFFFFFu, ChildInfo::Empty.offset);
    std::ostringstream kind;
    kind << ChildKind::Default;
    EXPECT_EQ("Instance", kind.str());
}

} // namespace Kiv::Plc::Commons::Tests
