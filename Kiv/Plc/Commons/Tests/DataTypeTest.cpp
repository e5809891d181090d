#include "Kiv/Plc/Commons/DataType.hpp"
#include "Kiv/Plc/Commons/DataTypeEnum.hpp"
#include "Kiv/Plc/Commons/Endianness.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace Kiv::Plc::Commons::Tests
{

using Kiv::System::Rsc::Services::RscType;

TEST(DataTypeTest, EveryNameIsWrittenAndReadBack)
{
    const auto& entries = GetEnumDictionary(DataType{}).GetEntries();
    ASSERT_EQ(234u, entries.size());
    for (const auto& [code, name] : entries)
    {
        std::ostringstream os;
        os << code;
        EXPECT_EQ(std::string(name), os.str()) << std::hex << static_cast<std::uint32_t>(code);
        std::istringstream is(os.str());
        DataType read = DataType::Complex;
        is >> read;
        EXPECT_FALSE(is.fail()) << name;
        EXPECT_EQ(code, read) << name;
    }
}

TEST(DataTypeTest, ComposedNames)
{
    struct Case
    {
        std::uint32_t code;
        const char* name;
    };
    const Case cases[] = {
        {0x226, "IecDateTime32*"},
        {0x426, "IecDateTime[]"},
        {0x626, "IecDateTime32[]*"},
        {0x1026, "IecDateTime32&"},
        {0x80B, "Enum:Int32"},
        {0xE0D, "Enum:Int64[]*"},
        {0x442, "Struct[]"},
        {0x648, "Library[]*"},
        {0x1000, "Reference"},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(c.name, GetEnumString(static_cast<DataType>(c.code)));
    }
}

TEST(DataTypeTest, UnknownNamesAndCodes)
{
    for (const char* word : {"IecDateTime32", "Current", "Enum:Float32", "ClrString*", "int32"})
    {
        std::istringstream is(word);
        DataType read = DataType::Bit;
        is >> read;
        EXPECT_TRUE(is.fail()) << word;
        EXPECT_EQ(DataType::Bit, read) << word;
    }
    DataType value = DataType::Bit;
    EXPECT_FALSE(TryGetEnumValue("Enum:Float32", value));
    EXPECT_THROW(GetEnumString(static_cast<DataType>(0x22C)), Kiv::Exception);
}

TEST(DataTypeTest, SizeAlignmentAndRemoteType)
{
    constexpr std::uint32_t P = sizeof(void*);
    struct Case
    {
        std::uint32_t code;
        std::uint32_t size;
        std::uint32_t baseSize;
        std::uint32_t alignment;
        RscType rscType;
    };
    const Case cases[] = {
        {0x0B, 4, 4, 4, RscType::Int32},
        {0x40B, 0, 4, 4, RscType::Array},
        {0x80B, 0, 4, 4, RscType::Int32},
        {0xA0B, 0, P, alignof(void*), RscType::Int32},
        {0x20B, P, P, alignof(void*), RscType::Int32},
        {0x600, P, 0, 0, RscType::Array},
        {0x220, P, P, 0, RscType::None},
        {0x204, P, P, alignof(void*), RscType::Uint8},
        {0x207, 0, 0, 0, RscType::None},
        {0x07, 0, 0, 0, RscType::None},
        {0x01, 0, 0, 0, RscType::None},
        {0x24, 0, 0, 4, RscType::IecDate},
        {0x25, 8, 8, 8, RscType::IecDate64},
        {0x2A, 0, 0, 2, RscType::String},
        {0x2B, 0, 0, 0, RscType::String},
        {0x2C, 0, 0, 0, RscType::None},
        {0x442, 0, 0, 0, RscType::Array},
        {0x242, P, P, alignof(void*), RscType::Struct},
        {0x247, 0, 0, 0, RscType::None},
        {0x06, 1, 1, 1, RscType::Uint8},
        {0x0E, 4, 4, 4, RscType::Real32},
        {0x22, 4, 4, 4, RscType::IecTime},
        {0x21, 8, 8, 8, RscType::DateTime},
    };
    for (const Case& c : cases)
    {
        const DataTypeEnum code(static_cast<DataType>(c.code));
        EXPECT_EQ(c.size, code.GetSize()) << std::hex << c.code;
        EXPECT_EQ(c.baseSize, code.GetBaseSize()) << std::hex << c.code;
        EXPECT_EQ(c.alignment, code.GetDataAlignment()) << std::hex << c.code;
        EXPECT_EQ(c.rscType, code.GetRscType()) << std::hex << c.code;
    }
}

TEST(DataTypeTest, ResetIndirectionKeepsArrayAndEnum)
{
    DataTypeEnum code(static_cast<DataType>(0x1626));
    code.ResetIndirection();
    EXPECT_EQ(static_cast<DataType>(0x426), code.GetValue());
    DataTypeEnum enumPointer(static_cast<DataType>(0xA0B));
    enumPointer.ResetIndirection();
    EXPECT_EQ(static_cast<DataType>(0x80B), enumPointer.GetValue());
}

TEST(DataTypeTest, EndiannessTextForm)
{
    std::ostringstream os;
    os << Endianness::Current << ' ' << Endianness::BigEndian << ' ' << Endianness::None;
    EXPECT_EQ("LittleEndian BigEndian None", os.str());
    std::istringstream is("Current");
    Endianness value = Endianness::BigEndian;
    is >> value;
    EXPECT_TRUE(is.fail());
    EXPECT_EQ(Endianness::BigEndian, value);
    std::istringstream little("LittleEndian");
    little >> value;
    EXPECT_EQ(Endianness::LittleEndian, value);
}

} // namespace Kiv::Plc::Commons::Tests
