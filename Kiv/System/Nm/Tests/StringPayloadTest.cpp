#include "Kiv/System/Nm/StringPayload.hpp"
#include "Kiv/System/Nm/Tests/PayloadTestSupport.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/InvalidCastException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::System::Nm::Tests
{
namespace
{

using Kiv::System::Commons::ArgumentException;
using Kiv::System::Commons::Tests::MessageOf;
using Kiv::System::Rsc::Services::RscType;
using Field = GenericPayload::Field;

// A text whose characters show their position, so a misplaced piece shows.
String Text(std::size_t length)
{
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
    {
        text.push_back(static_cast<char>('a' + i % 26));
    }
    return String(text);
}

std::vector<std::size_t> PieceLengths(const StringPayload& payload)
{
    std::vector<std::size_t> lengths;
    const auto& fields = payload.GetAsRawPayloadType();
    for (std::size_t i = 2; i < fields.size(); ++i)
    {
        lengths.push_back(std::string(fields[i].GetChars()).size());
    }
    return lengths;
}

using StringPayloadTest = PayloadTest;

TEST_F(StringPayloadTest, TextIsSpreadOverPiecesOf511Characters)
{
    struct Case
    {
        std::size_t length;
        std::string formatString;
        std::vector<std::size_t> pieces;
    };
    for (const Case& c : {Case{0, "{1}", {0}}, Case{1, "{1}", {1}}, Case{511, "{1}{2}", {511, 0}},
             Case{512, "{1}{2}", {511, 1}}, Case{1022, "{1}{2}{3}", {511, 511, 0}}})
    {
        const String text = Text(c.length);
        const StringPayload payload(text);
        const auto& fields = payload.GetAsRawPayloadType();
        ASSERT_EQ(fields.size(), 2 + c.pieces.size()) << c.length;
        EXPECT_EQ(std::string(fields[0].GetChars()), c.formatString) << c.length;
        EXPECT_EQ(fields[1].GetType(), RscType::Uint32);
        EXPECT_EQ(payload.GetLongStringField().GetFieldCount(), c.pieces.size()) << c.length;
        EXPECT_EQ(PieceLengths(payload), c.pieces) << c.length;
        EXPECT_EQ(payload.GetString(), text) << c.length;
        EXPECT_EQ(payload.ToString(), text) << c.length;
        EXPECT_EQ(payload.GetLongStringField().IsEmpty(), c.length == 0) << c.length;
    }
}

TEST_F(StringPayloadTest, TypeIsResolvedByTheReadableClassName)
{
    const StringPayload payload("x");
    EXPECT_EQ(StringPayload::GetPayloadTypeName(), "Kiv::System::Nm::StringPayload");
    EXPECT_EQ(payload.GetId(), PayloadTypeId(17));
    EXPECT_EQ(payload.GetName(), "Kiv::System::Nm::StringPayload");
}

// Pins: the payload type id was cached for the process's life, so a payload
// made after the information interface was replaced (a notification manager
// made again, or the next test) carried the id of the one before.
TEST_F(StringPayloadTest, TypeIdFollowsTheInformationInterfaceInPlace)
{
    EXPECT_EQ(StringPayload("x").GetId(), PayloadTypeId(17));
    Kiv::AppDomainSingleton<INotificationManagerInfo>::DisposeInstance();
    for (std::uint16_t id : {3, 17, 40})
    {
        auto& other = static_cast<TableNotificationManagerInfo&>(
            Kiv::AppDomainSingleton<INotificationManagerInfo>::CreateInstance<TableNotificationManagerInfo>());
        other.payloadTypes = {{"Kiv::System::Nm::StringPayload", PayloadTypeId(id)}};
        EXPECT_EQ(StringPayload("x").GetId(), PayloadTypeId(id));
        EXPECT_EQ(StringPayload::GetPayloadTypeId(), PayloadTypeId(id));
        Kiv::AppDomainSingleton<INotificationManagerInfo>::DisposeInstance();
    }
    Kiv::AppDomainSingleton<INotificationManagerInfo>::CreateInstance<TableNotificationManagerInfo>();
}

TEST_F(StringPayloadTest, BracesInTheTextAreText)
{
    const StringPayload payload("{0} and {}");
    EXPECT_EQ(payload.ToString(), "{0} and {}");
}

// Pins the fault that a text of 62,853 characters or more failed only when
// the format string was stored, with a message about a string the caller
// never gave; where a payload is built inside delivery that ended the
// delivery. The longest text that fits is spread in full; a longer one is
// refused on construction with a message about the text.
TEST_F(StringPayloadTest, LongestTextIsSpreadAndALongerOneIsRefusedOnConstruction)
{
    const String longest = Text(StringPayload::MaxTextLength);
    const StringPayload payload(longest);
    EXPECT_EQ(payload.GetLongStringField().GetFieldCount(), 123u);
    EXPECT_EQ(payload.GetString(), longest);
    EXPECT_LT(std::string(payload.GetAsRawPayloadType()[0].GetChars()).size(), 512u);

    for (std::size_t length : {StringPayload::MaxTextLength + 1, std::size_t{200000}})
    {
        EXPECT_EQ(MessageOf<ArgumentException>([&] { StringPayload tooLong(Text(length)); }),
            "Invalid parameter value: 'text.size()' = '" + std::to_string(length) +
                "': a StringPayload carries at most 62852 characters");
    }
}

TEST_F(StringPayloadTest, ReceivedNotificationReadsBackTheText)
{
    const String text = Text(1500);
    const StringPayload sent(text);
    const Notification notification(NotificationId(3), NotificationNameId(7), DateTime::GetUtcNow(), Severity::Info,
        sent.GetId(), sent.GetAsRawPayloadType());
    const StringPayload received(notification);
    EXPECT_EQ(received.GetString(), text);
    EXPECT_EQ(received.ToString(), text);
    EXPECT_TRUE(received.GetPayload().IsReadOnly());

    const StringPayload copy = received;
    EXPECT_EQ(copy.GetString(), text) << "a copy reads its own fields";

    const Notification otherType(NotificationId(3), NotificationNameId(7), DateTime::GetUtcNow(), Severity::Info,
        PayloadTypeId(30), sent.GetAsRawPayloadType());
    EXPECT_EQ(MessageOf<ArgumentException>([&] { StringPayload wrong(otherType); }),
        "Creating payload object with invalid type parameter 'Kiv::System::Nm::StringPayload': The notification "
        "'Test.Nm.Ping' uses PayloadType 'Other'");
}

TEST_F(StringPayloadTest, CountFieldOfAnotherTypeIsRefused)
{
    GenericPayload payload(PayloadTypeId(17), "p", {Field("{1}"), Field(std::int32_t{1}), Field("x")});
    const LongStringPayloadField field(payload, payload.AddField(RscType::Uint32));
    EXPECT_EQ(MessageOf<Kiv::System::Commons::InvalidCastException>([&] { (void)field.GetFieldCount(); }),
        "Cannot copy value to argument: RscVariant contains data type Int32 but arg is of type Uint32");
    EXPECT_EQ(LongStringPayloadField::GetNumberOfFieldForString(Text(1021)), 2u);
    EXPECT_EQ(LongStringPayloadField::FieldIndexToFormatStringIndex(2), 1u);
}

} // namespace
} // namespace Kiv::System::Nm::Tests
