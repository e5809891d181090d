#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/Configuration/Uuid.hpp"
#include "Kiv/System/Commons/InvalidCastException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/NotSupportedException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Rsc/Services/RscChannelKind.hpp"
#include "Kiv/System/Rsc/Services/RscException.hpp"
#include "Kiv/System/Rsc/Services/RscGuid.hpp"
#include "Kiv/System/Rsc/Services/RscString.hpp"
#include "Kiv/System/Rsc/Services/RscStringEncoding.hpp"
#include "Kiv/System/Rsc/Services/RscType.hpp"
#include "Kiv/System/Rsc/Services/RscVariant.hpp"
#include "Kiv/System/Rsc/Services/RscVersion.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace Kiv::System::Rsc::Services;
using Kiv::String;
using Kiv::System::Commons::ArgumentException;
using Kiv::System::Commons::ArgumentNullException;
using Kiv::System::Commons::InvalidCastException;
using Kiv::System::Commons::InvalidOperationException;
using Kiv::System::Commons::NotSupportedException;
using Kiv::System::Commons::Tests::MessageOf;

TEST(RscTypeTest, NameTableKeepsTheFirstNameOfEachValue)
{
    EXPECT_EQ(Kiv::GetEnumDictionaryOf<RscType>().GetEntries().size(), 37u) << "38 names, 19 named once";
    RscType parsed = RscType::None;
    EXPECT_TRUE(Kiv::TryGetEnumValue("String", parsed));
    EXPECT_EQ(parsed, RscType::Utf8String);
    parsed = RscType::None;
    EXPECT_FALSE(Kiv::TryGetEnumValue("Utf8String", parsed));
    EXPECT_EQ(parsed, RscType::None);
    EXPECT_STREQ(Kiv::GetEnumString(RscType::Utf8String), "String");
    EXPECT_STREQ(Kiv::GetEnumString(RscType::None), "None");
    EXPECT_STREQ(Kiv::GetEnumString(RscType::IecTimeOfDay64), "IecTimeOfDay64");

    std::ostringstream out;
    out << RscType::Array << ' ' << RscType::End;
    EXPECT_EQ(out.str(), "Array End");
    std::ostringstream unknown;
    unknown << static_cast<RscType>(14);
    EXPECT_TRUE(unknown.fail());
    EXPECT_EQ(MessageOf([] { Kiv::GetEnumString(static_cast<RscType>(21)); }),
        "Could not find enum string of enum 'Kiv::System::Rsc::Services::RscType' for value '21'.");

    std::istringstream in("Guid string");
    RscType value = RscType::None;
    in >> value;
    EXPECT_EQ(value, RscType::Guid);
    in >> value;
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(value, RscType::Guid);
}

TEST(RscTypeTest, EncodingAndChannelKindNames)
{
    std::ostringstream out;
    out << RscStringEncoding::None << ' ' << RscStringEncoding::Utf16 << ' ' << RscChannelKind::Ipc;
    EXPECT_EQ(out.str(), "None Utf16 Ipc");
    RscChannelKind kind = RscChannelKind::None;
    EXPECT_TRUE(Kiv::TryGetEnumValue("Tcp", kind));
    EXPECT_EQ(kind, RscChannelKind::Tcp);
    RscStringEncoding encoding = RscStringEncoding::None;
    EXPECT_FALSE(Kiv::TryGetEnumValue("utf8", encoding));
}

TEST(RscStringTest, HoldsAtMostCapacityMinusOneCharacters)
{
    const std::string fits(511, 'a');
    const std::string tooLong(512, 'b');
    RscString<512> text(fits.c_str());
    EXPECT_EQ(text.GetLength(), 511u);
    EXPECT_EQ(text.ToString(), String(fits));

    std::string message = MessageOf<ArgumentException>([&] { text = tooLong.c_str(); });
    EXPECT_EQ(message.rfind("Invalid parameter value: 'arg' = 'bbb", 0), 0u) << message;
    EXPECT_NE(message.find("': Input string is too long"), std::string::npos) << message;
    EXPECT_EQ(text.ToString(), String(fits)) << "the previous content stays";

    EXPECT_NE(MessageOf<ArgumentException>([&] { text = String(tooLong); }).find("Input string is too long"),
        std::string::npos);
    EXPECT_NE(MessageOf<ArgumentException>([] { RscString<4> small("abcd"); }).find("Input string is too long"),
        std::string::npos);
    RscString<4> small("abc");
    EXPECT_EQ(small, "abc");
    EXPECT_EQ(MessageOf<ArgumentNullException>([&] { small = static_cast<const char*>(nullptr); }),
        "Parameter 'arg' is null.");
    EXPECT_EQ(RscString<8>(), "");
}

TEST(RscVariantTest, DefaultIsNoneAndTypedReadsFollowTheCastRules)
{
    RscVariant<512> empty;
    EXPECT_EQ(static_cast<int>(empty.GetType()), 0xFF);
    EXPECT_EQ(empty.ToString(), "");

    RscVariant<512> iecTime = RscVariant<512>::CreateIecValue(RscType::IecTime, -7);
    EXPECT_EQ(iecTime.GetValue<std::int32_t>(), -7);
    EXPECT_EQ(MessageOf<InvalidCastException>([&] { iecTime.GetValue<std::int64_t>(); }),
        "Cannot copy value to argument: RscVariant contains data type IecTime but arg is of type Int64");
    for (RscType type : {RscType::IecTime64, RscType::IecDate64, RscType::IecDateTime64, RscType::IecTimeOfDay64})
    {
        EXPECT_EQ(RscVariant<512>::CreateIecValue(type, 1234567890123).GetValue<std::int64_t>(), 1234567890123);
    }
    RscVariant<512> number(std::uint16_t{9});
    EXPECT_EQ(MessageOf<InvalidCastException>([&] { number.GetValue<std::int16_t>(); }),
        "Cannot copy value to argument: RscVariant contains data type Uint16 but arg is of type Int16");
    EXPECT_EQ(MessageOf<InvalidCastException>([&] { number.GetChars(); }),
        "Cannot convert to string: RscVariant is of type Uint16");
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { number.GetArrayInformation(); }),
        "RscVariant doesn't contain array information");
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { number.GetFieldCount(); }),
        "RscVariant doesn't contain struct information");

    for (RscType type : {RscType::String, RscType::AnsiString, RscType::SecureString})
    {
        EXPECT_STREQ(RscVariant<64>::CreateString("text", type).GetChars(), "text");
    }
    const std::string tooLong(64, 'x');
    EXPECT_EQ(MessageOf<ArgumentException>([&] { RscVariant<64> v(tooLong.c_str()); }),
        "Cannot copy string: argument string length 64 exceeds MaxStringSize 64");
    EXPECT_EQ(RscVariant<64>(std::string(63, 'y').c_str()).ToString().size(), 63u);
}

TEST(RscVariantTest, ToStringByType)
{
    struct Case
    {
        RscVariant<64> value;
        const char* expected;
    };
    const Case cases[] = {
        {RscVariant<64>(true), "true"},
        {RscVariant<64>(false), "false"},
        {RscVariant<64>(u'A'), "65"},
        {RscVariant<64>(std::int8_t{-5}), "-5"},
        {RscVariant<64>(std::uint8_t{200}), "200"},
        {RscVariant<64>(std::int16_t{-300}), "-300"},
        {RscVariant<64>(std::uint16_t{65535}), "65535"},
        {RscVariant<64>(std::int32_t{-70000}), "-70000"},
        {RscVariant<64>(std::uint32_t{4000000000u}), "4000000000"},
        {RscVariant<64>(std::int64_t{-5000000000}), "-5000000000"},
        {RscVariant<64>(std::uint64_t{18000000000000000000ull}), "18000000000000000000"},
        {RscVariant<64>(1.5f), "1.500000"},
        {RscVariant<64>(-2.25), "-2.250000"},
        {RscVariant<64>("text"), "text"},
        {RscVariant<64>::CreateIecValue(RscType::IecTime, -1), "-1"},
        {RscVariant<64>::CreateIecValue(RscType::IecDate64, -2), "-2"},
        {RscVariant<64>(Kiv::DateTime(2024, 2, 29, 13, 14, 15, 16, 17, Kiv::DateTimeKind::Utc)),
            "2024-02-29T13:14:15.016017"},
        {RscVariant<64>(RscVersion(1, 2, 3, 4)), "1.2.3.4"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.value.ToString(), c.expected) << static_cast<int>(c.value.GetType());
    }
    EXPECT_EQ(MessageOf<NotSupportedException>([] { RscVariant<64>::CreateStruct(2).ToString(); }),
        "RscVariant::ToString() not supported for type 'Struct'");
}

TEST(RscVersionTest, WireOrderAndText)
{
    RscVersion version(1, 2, 3, 4);
    EXPECT_EQ(version.ToString(), "1.2.3.4");
    RscVariant<64> variant(version);
    EXPECT_EQ(variant.GetValue<RscVersion>(), version);
}

// Pins the fault that ToString narrowed the numbers to the 8 bits of
// BasicVersion, printing 300 as 44.
TEST(RscVersionTest, ToStringKeepsNumbersAboveEightBits)
{
    EXPECT_EQ(RscVersion(300, 256, 70000, 4000000000u).ToString(), "300.256.70000.4000000000");
}

TEST(RscGuidTest, HoldsTheLittleEndianLayoutOfAUuid)
{
    auto uuid = Kiv::System::Commons::Configuration::Uuid::Parse("00112233-4455-4677-8899-aabbccddeeff");
    RscGuid guid(uuid);
    const std::array<std::uint8_t, 16> expected = {
        0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x46, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    EXPECT_EQ(guid.GetBytes(), expected);
    EXPECT_EQ(guid.ToUuid(), uuid);
    EXPECT_EQ(guid.ToString(), "00112233-4455-4677-8899-aabbccddeeff");
    EXPECT_EQ(RscVariant<64>(guid).ToString(), guid.ToString());
}

TEST(RscExceptionTest, CarriesItsCodeAndFormatsIt)
{
    RscException exception(RscErrors::InvalidMethod, String("no such method"));
    EXPECT_EQ(exception.GetErrorCode(), RscErrors::InvalidMethod);
    EXPECT_EQ(exception.GetTypeCodeInternal(), 0x5000);
    EXPECT_EQ(exception.GetMessage(), "no such method");
    std::string text = exception.Format(0, false).c_str();
    EXPECT_EQ(text.rfind("(RscError 0X40000003): Exception of type", 0), 0u) << text;
    EXPECT_EQ(RscException(RscErrors::ProtocolViolation, "{{x}}").GetMessage(), "{x}") << "a format text";
    EXPECT_EQ(RscException(RscErrors::ProtocolViolation, String("{x}")).GetMessage(), "{x}") << "a text as it is";
    EXPECT_EQ(RscException::DefaultMessage, "Internal error in service method occurs.");
    std::string small = RscException(static_cast<RscErrors>(0x12), String("m")).Format(0, false).c_str();
    EXPECT_EQ(small.rfind("(RscError     0X12): ", 0), 0u) << small;
}

TEST(RscExceptionTest, CreateAndCloneShareTheInnerException)
{
    InvalidOperationException cause("broken {0}", 1);
    RscException created = RscException::Create(cause, RscErrors::GeneralError);
    EXPECT_EQ(created.GetMessage(), "broken 1");
    EXPECT_EQ(created.GetErrorCode(), RscErrors::GeneralError);
    ASSERT_NE(created.GetInnerException(), nullptr);
    EXPECT_EQ(created.GetInnerException()->GetTypeCodeInternal(), cause.GetTypeCodeInternal());

    auto clone = created.Clone();
    auto* rscClone = dynamic_cast<RscException*>(clone.get());
    ASSERT_NE(rscClone, nullptr);
    EXPECT_EQ(rscClone->GetErrorCode(), RscErrors::GeneralError);
    EXPECT_EQ(rscClone->GetMessage(), created.GetMessage());
    EXPECT_EQ(rscClone->GetInnerException().get(), created.GetInnerException().get()) << "shared, not copied";
    EXPECT_EQ(rscClone->GetStackTrace().GetFrames(), created.GetStackTrace().GetFrames());
    EXPECT_NE(&rscClone->GetStackTrace().GetFrames(), &created.GetStackTrace().GetFrames()) << "a copy of its own";
}
