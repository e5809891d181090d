#include "Kiv/Plc/Commons/Meta/ArrayDimension.hpp"
#include "Kiv/Plc/Commons/Meta/ChildTypeInfo.hpp"
#include "Kiv/Plc/Commons/Meta/CustomAttribute.hpp"
#include "Kiv/Plc/Commons/Meta/DataInfo.hpp"
#include "Kiv/Plc/Commons/Meta/DataTag.hpp"
#include "Kiv/Plc/Commons/Meta/TypeIdentifier.hpp"
#include "Kiv/Plc/Commons/Meta/TypeInfo.hpp"
#include "Kiv/Plc/Commons/Tests/MetaWireTestSupport.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/InvalidCastException.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace Kiv::Plc::Commons::Tests
{

using namespace Kiv::Plc::Commons::Meta;
using Kiv::System::Rsc::Services::RscType;
using Kiv::System::Rsc::Services::Tests::Outcome;
using Kiv::System::Rsc::Services::Tests::OutcomeOf;

namespace
{
const void* Token(std::uintptr_t value)
{
    return reinterpret_cast<const void*>(value);
}

CustomAttribute::Value Int32Value(std::int32_t value)
{
    return CustomAttribute::Value(value);
}

void ExpectEqual(const TypeIdentifier& expected, const TypeIdentifier& actual)
{
    EXPECT_EQ(expected, actual);
    EXPECT_EQ(expected.GetTypeTag(), actual.GetTypeTag());
}

void ExpectEqual(const TypeInfo& expected, const TypeInfo& actual)
{
    EXPECT_EQ(expected.GetDataType(), actual.GetDataType());
    ExpectEqual(expected.GetIdentifier(), actual.GetIdentifier());
    EXPECT_EQ(expected.GetSize(), actual.GetSize());
    EXPECT_EQ(expected.GetAlignment(), actual.GetAlignment());
    EXPECT_EQ(expected.GetDimensions(), actual.GetDimensions());
    EXPECT_EQ(expected.GetStandardAttributes(), actual.GetStandardAttributes());
    ASSERT_EQ(expected.GetCustomAttributes().size(), actual.GetCustomAttributes().size());
    for (std::size_t i = 0; i < expected.GetCustomAttributes().size(); ++i)
    {
        const auto& e = expected.GetCustomAttributes()[i];
        const auto& a = actual.GetCustomAttributes()[i];
        EXPECT_EQ(e.GetName(), a.GetName());
        EXPECT_EQ(e.GetValue().GetType(), a.GetValue().GetType());
        EXPECT_EQ(0, std::memcmp(e.GetValue().GetDataAddress(), a.GetValue().GetDataAddress(), 4));
    }
}

void ExpectEqual(const DataTag& expected, const DataTag& actual)
{
    EXPECT_EQ(expected.GetName(), actual.GetName());
    EXPECT_EQ(expected.GetDataType(), actual.GetDataType());
    ExpectEqual(expected.GetTypeIdentifier(), actual.GetTypeIdentifier());
    EXPECT_EQ(expected.GetDataAddress(), actual.GetDataAddress());
    EXPECT_EQ(expected.GetChangeAddress(), actual.GetChangeAddress());
    EXPECT_EQ(expected.IsBackground(), actual.IsBackground());
}

const TypeIdentifier Motor("Motor", "Lib.Types", Token(0x1234), Token(0x42));
} // namespace

class MetaWireTest : public ::testing::TestWithParam<bool>
{
};

INSTANTIATE_TEST_SUITE_P(Tagging, MetaWireTest, ::testing::Bool());

TEST_P(MetaWireTest, IdentifierAndDimensionsRoundTrip)
{
    ExpectEqual(Motor, RoundTrip(Motor, GetParam()));
    ExpectEqual(TypeIdentifier::Empty, RoundTrip(TypeIdentifier::Empty, GetParam()));
    const ArrayDimension dimension(10, -5);
    EXPECT_EQ(dimension, RoundTrip(dimension, GetParam()));
    const CustomAttribute attribute("Unit", Int32Value(7));
    const CustomAttribute read = RoundTrip(attribute, GetParam());
    EXPECT_EQ("Unit", read.GetName());
    EXPECT_EQ(RscType::Int32, read.GetValue().GetType());
}

TEST_P(MetaWireTest, TypeInfosRoundTrip)
{
    const TypeInfo withAll(DataType::Struct, Motor, 24, 0x104, ArrayDimensions{{3, 0}, {4, 1}},
        StandardAttribute::Retain | StandardAttribute::Input, {CustomAttribute("Unit", Int32Value(7))});
    EXPECT_EQ(4u, withAll.GetAlignment());
    ExpectEqual(withAll, RoundTrip(withAll, GetParam()));
    ExpectEqual(TypeInfo::Empty, RoundTrip(TypeInfo::Empty, GetParam()));

    const ChildTypeInfo child("speed", 16, DataType::Float64, TypeIdentifier::Empty, 8, 8, ArrayDimensions{{2, 0}},
        StandardAttribute::Output, ChildKind::Instance);
    const ChildTypeInfo readChild = RoundTrip(child, GetParam());
    ExpectEqual(child, readChild);
    EXPECT_EQ("speed", readChild.GetName());
    EXPECT_EQ(16u, readChild.GetOffset());
    EXPECT_EQ(ChildKind::Instance, readChild.GetChildKind());
}

TEST_P(MetaWireTest, DeserializeReplacesCustomAttributes)
{
    const TypeInfo plain(DataType::Int32, TypeIdentifier::Empty, 4, 4);
    TypeInfo target(DataType::Struct, Motor, 1, 1, StandardAttribute::None,
        {CustomAttribute("a", Int32Value(1)), CustomAttribute("b", Int32Value(2))});
    const TypeInfo read = Decode(Encode(plain, GetParam()), GetParam(), target);
    EXPECT_TRUE(read.GetCustomAttributes().empty());
    EXPECT_EQ(DataType::Int32, read.GetDataType());
}

TEST_P(MetaWireTest, DataTagsAndInfosRoundTripAddressesAsNumbers)
{
    DataTag tag("Speed", Token(0x10203040), static_cast<DataType>(0x20B), Motor, true);
    DataTag counterpart("Speed", Token(0x55667788), DataType::Int32, TypeIdentifier::Empty, false);
    tag.SetChangeCounterpart(counterpart);
    const DataTag read = RoundTrip(tag, GetParam());
    ExpectEqual(tag, read);
    EXPECT_TRUE(read.HasReceivedAddresses());

    const DataInfo info(tag, ArrayDimensions{{3, 0}, {2, -1}});
    const DataInfo readInfo = RoundTrip(info, GetParam());
    ExpectEqual(info.GetDataTag(), readInfo.GetDataTag());
    EXPECT_EQ(info.GetDimensions(), readInfo.GetDimensions());
}

// The address field stays 4 bytes on every target: a 64-bit host sends the
// low 32 bits of an address as its token.
TEST_P(MetaWireTest, AddressFieldsStayFourBytes)
{
    const std::uintptr_t wide = sizeof(void*) == 8 ? static_cast<std::uintptr_t>(0x7F12345678ull) : 0x12345678u;
    const DataTag tag("w", Token(wide), DataType::Int32, TypeIdentifier::Empty, false);
    const DataTag narrow("w", Token(0x12345678u), DataType::Int32, TypeIdentifier::Empty, false);
    EXPECT_EQ(Encode(narrow, GetParam()), Encode(tag, GetParam()));
    EXPECT_EQ(Token(0x12345678u), RoundTrip(tag, GetParam()).GetDataAddress());
}

// A received address is never followed: the tag keeps its flags and number.
TEST_P(MetaWireTest, ReceivedPointerIsNotDereferenced)
{
    DataTag tag("p", Token(0x10), static_cast<DataType>(0x20B), TypeIdentifier::Empty, false);
    DataTag read = RoundTrip(tag, GetParam());
    read.ResolveIndirection();
    EXPECT_EQ(Token(0x10), read.GetDataAddress());
    EXPECT_EQ(static_cast<DataType>(0x20B), read.GetDataType());
}

// A received identifier's type tag is a peer's number: making the unique
// component form fails instead of casting it to a component.
TEST_P(MetaWireTest, ReceivedTypeTagIsNoComponent)
{
    const TypeIdentifier read = RoundTrip(Motor, GetParam());
    try
    {
        (void)read.CreateUniqueComponentTypeIdentifier();
        FAIL() << "expected InvalidOperationException";
    }
    catch (const Kiv::Exception& exception)
    {
        EXPECT_EQ("The TypeIdentifier's type tag is nullptr. Is this a component?",
            std::string(exception.GetMessage().c_str()));
    }
}

TEST_P(MetaWireTest, NameLimits)
{
    struct Case
    {
        std::size_t typeName;
        std::size_t ns;
        bool fits;
    };
    for (const Case& c : {Case{1023, 255, true}, Case{1024, 1, false}, Case{1, 256, false}})
    {
        const TypeIdentifier identifier(String(c.typeName, 'n'), std::string(c.ns, 's').c_str(), nullptr);
        const Outcome outcome = OutcomeOf([&] { (void)Encode(identifier, GetParam()); });
        EXPECT_EQ(c.fits, outcome.kind == Outcome::Kind::Success) << c.typeName << " " << c.ns << outcome.message;
        if (c.fits)
        {
            ExpectEqual(identifier, RoundTrip(identifier, GetParam()));
        }
    }
    for (std::size_t length : {255u, 256u})
    {
        const DataTag tag(String(length, 'v'), nullptr, DataType::Int32, TypeIdentifier::Empty, false);
        const ChildTypeInfo child(String(length, 'c'), 0, DataType::Int32, 4, 4, StandardAttribute::None,
            ChildKind::Instance);
        const CustomAttribute attribute(String(length, 'a'), Int32Value(1));
        const bool fits = length == 255;
        EXPECT_EQ(fits, OutcomeOf([&] { (void)Encode(tag, GetParam()); }).kind == Outcome::Kind::Success);
        EXPECT_EQ(fits, OutcomeOf([&] { (void)Encode(child, GetParam()); }).kind == Outcome::Kind::Success);
        EXPECT_EQ(fits, OutcomeOf([&] { (void)Encode(attribute, GetParam()); }).kind == Outcome::Kind::Success);
    }
}

// A peer that sends a longer name than the buffer holds is refused by the reader too.
TEST_P(MetaWireTest, ReaderRefusesLongNames)
{
    for (std::size_t length : {1023u, 1024u})
    {
        const Bytes bytes = Kiv::System::Rsc::Services::Tests::Encode(Tagged(GetParam()), [&](auto& writer) {
            auto& remoting = writer.GetRemotingWriter();
            remoting.WriteBeginStruct(TypeIdentifier::GetFieldCount());
            const std::string name(length, 'n');
            remoting.WriteStringInternal(name.c_str(), 4096, Kiv::System::Rsc::Services::RscStringEncoding::Utf8, true);
            remoting.WriteStringInternal("N", 256, Kiv::System::Rsc::Services::RscStringEncoding::Utf8, true);
            for (int i = 0; i < 2; ++i)
            {
                remoting.WriteObjectType(RscType::Uint32);
                const std::uint8_t zero[4] = {};
                remoting.WriteDataInternal(zero, 4);
            }
        });
        const Outcome outcome = OutcomeOf([&] { (void)Decode<TypeIdentifier>(bytes, GetParam()); });
        EXPECT_EQ(length == 1023, outcome.kind == Outcome::Kind::Success) << length << " " << outcome.message;
    }
}

// Bytes of a type identifier whose type tag arrives with another object type.
TEST_P(MetaWireTest, AddressOfAnotherObjectTypeFailsWithCastMessage)
{
    const TypeIdentifier plain("T", "N", nullptr);
    for (RscType wrong : {RscType::Int32, RscType::Uint64})
    {
        Bytes bytes = Encode(plain, GetParam());
        // The type tag's object type is the 10th byte from the end (two 5-byte tags).
        bytes[bytes.size() - 10] = static_cast<std::uint8_t>(wrong);
        const Outcome outcome = OutcomeOf([&] { (void)Decode<TypeIdentifier>(bytes, GetParam()); });
        EXPECT_EQ(Outcome::Kind::OtherException, outcome.kind);
        EXPECT_EQ(std::string("Cannot convert UintPtr with type '") + (wrong == RscType::Int32 ? "Int32" : "Uint64") +
                      "' to void*",
            outcome.message);
    }
}

// A count of 0xFFFFFFFF dimensions announced in a few bytes must fail when the
// data ends, not reserve memory for the announced count first.
TEST_P(MetaWireTest, AnnouncedCountsAreBoundedByTheData)
{
    const DataInfo info(DataTag("a", nullptr, DataType::Int32, TypeIdentifier::Empty, false), ArrayDimensions{5u});
    Bytes bytes = Encode(info, GetParam());
    // The last dimension record is 8 bytes untagged, 10 tagged; the count is the 4 bytes before it.
    const std::size_t record = GetParam() ? 10 : 8;
    const std::size_t countAt = bytes.size() - record - 4;
    ASSERT_EQ(1u, bytes[countAt]);
    for (std::size_t i = 0; i < 4; ++i)
    {
        bytes[countAt + i] = 0xFF;
    }
    const Outcome outcome = OutcomeOf([&] { (void)Decode<DataInfo>(bytes, GetParam()); });
    EXPECT_NE(Outcome::Kind::Success, outcome.kind);
}

// Pinned byte images with data tagging (the wire form peers rely on).
TEST(MetaWireFixtureTest, DataTagBytes)
{
    const DataTag tag("x", Token(0x11223344), DataType::Int32, TypeIdentifier("T", "N", nullptr), true);
    const Bytes expected = {
        0x12, 0x06, 0x00,                         // struct header, 6 fields
        0x13, 0x02, 0x00, 'x', 0x00,              // name: tagged UTF-8 string
        0x09, 0x0B, 0x00, 0x00, 0x00,             // Uint32: data type Int32
        0x12, 0x04, 0x00,                         // identifier: struct header, 4 fields
        0x13, 0x02, 0x00, 'T', 0x00,              //   name
        0x13, 0x02, 0x00, 'N', 0x00,              //   namespace
        0x09, 0x00, 0x00, 0x00, 0x00,             //   type tag: object Uint32
        0x09, 0x00, 0x00, 0x00, 0x00,             //   namespace tag
        0x09, 0x44, 0x33, 0x22, 0x11,             // data address: object Uint32
        0x09, 0x00, 0x00, 0x00, 0x00,             // change address
        0x02, 0x01,                               // Bool: background
    };
    EXPECT_EQ(expected, Encode(tag, true));
}

TEST(MetaWireFixtureTest, TypeInfoBytes)
{
    const TypeInfo info(DataType::Int16, TypeIdentifier::Empty, 2, 2, ArrayDimensions{{3, -1}},
        StandardAttribute::Retain, {});
    const Bytes expected = {
        0x12, 0x07, 0x00,                         // struct header, 7 fields
        0x09, 0x02, 0x00, 0x00, 0x00,             // Uint32: size
        0x05, 0x02,                               // Uint8: alignment
        0x09, 0x09, 0x04, 0x00, 0x00,             // Uint32: Int16 | Array
        0x12, 0x04, 0x00,                         // identifier
        0x13, 0x01, 0x00, 0x00,                   //   empty name
        0x13, 0x01, 0x00, 0x00,                   //   empty namespace
        0x09, 0x00, 0x00, 0x00, 0x00,             //   type tag
        0x09, 0x00, 0x00, 0x00, 0x00,             //   namespace tag
        0x14, 0x12, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, // dimensions: array of 2-field structs, 1
        0x09, 0x03, 0x00, 0x00, 0x00,             //   length 3
        0x08, 0xFF, 0xFF, 0xFF, 0xFF,             //   lower bound -1
        0x0B, 0x10, 0, 0, 0, 0, 0, 0, 0,          // Uint64: attributes Retain
        0x14, 0x12, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, // custom attributes: none
    };
    EXPECT_EQ(expected, Encode(info, true));
}

} // namespace Kiv::Plc::Commons::Tests
