#include "Kiv/System/Nm/Notification.hpp"
#include "Kiv/System/Nm/NotificationDispatcherId.hpp"
#include "Kiv/System/Nm/NotificationId.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"
#include "Kiv/System/Nm/NotificationRegistrationInfo.hpp"
#include "Kiv/System/Nm/NotificationRegistrationStatus.hpp"
#include "Kiv/System/Nm/PayloadTypeId.hpp"
#include "Kiv/System/Nm/Severity.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/InvalidCastException.hpp"
#include "Kiv/System/Commons/NotSupportedException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Rsc/Services/RscCodec.hpp"
#include "Kiv/System/Rsc/Tests/RscWireTestSupport.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <vector>

namespace Kiv::System::Nm::Tests
{
namespace
{

using Kiv::System::Commons::Tests::MessageOf;
using Kiv::System::Rsc::Services::RscCodec;
using Kiv::System::Rsc::Services::RscType;
using Kiv::System::Rsc::Services::RscVariant;
using Kiv::System::Rsc::Services::Tests::Bytes;
using Kiv::System::Rsc::Services::Tests::Encode;
using Kiv::System::Rsc::Services::Tests::OutcomeOf;
using Kiv::System::Rsc::Services::Tests::Outcome;
using Kiv::System::Rsc::Services::Tests::WireReader;
using Kiv::System::Rsc::Services::Tests::WireSettings;

DateTime UtcTime()
{
    return DateTime(2026, 12, 18, 1, 2, 3, 4, 5, DateTimeKind::Utc);
}

template <class T>
std::string Printed(const T& value)
{
    std::ostringstream os;
    os << value;
    return os.str();
}

template <class T>
std::pair<bool, T> Parsed(const std::string& text, T initial)
{
    std::istringstream is(text);
    T value = initial;
    is >> value;
    return {!is.fail(), value};
}

TEST(IdTypeTest, IdentifiersAreDistinctComparableHashableAndPrintAsDecimals)
{
    static_assert(!std::is_convertible_v<NotificationNameId, PayloadTypeId>);
    static_assert(!std::is_convertible_v<std::uint32_t, NotificationNameId>);
    static_assert(sizeof(NotificationId) == 8 && sizeof(NotificationNameId) == 4);
    static_assert(sizeof(PayloadTypeId) == 2 && sizeof(NotificationDispatcherId) == 2);

    EXPECT_EQ(NotificationNameId().GetValue(), 0u);
    EXPECT_FALSE(NotificationNameId().IsValid());
    EXPECT_LT(NotificationNameId(2), NotificationNameId(10));
    EXPECT_EQ(PayloadTypeId(7), PayloadTypeId(7));

    std::map<NotificationNameId, int> ordered{{NotificationNameId(3), 1}};
    std::unordered_set<NotificationId> hashed{NotificationId(1), NotificationId(1), NotificationId(2)};
    EXPECT_EQ(ordered.count(NotificationNameId(3)), 1u);
    EXPECT_EQ(hashed.size(), 2u);

    EXPECT_EQ(Printed(NotificationId(18446744073709551615ull)), "18446744073709551615");
    EXPECT_EQ(Printed(NotificationDispatcherId(65)), "65");
    EXPECT_EQ(String::Format("{}-{}", PayloadTypeId(12), NotificationNameId(4000000000u)), "12-4000000000");

    const auto ids = ConvertRawIdsToIdTypes<NotificationNameId>({5, 1, 3});
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0], NotificationNameId(5));
    EXPECT_EQ(ids[2], NotificationNameId(3));
}

TEST(IdTypeTest, IdentifiersTravelAsBareIntegers)
{
    const WireSettings settings;
    EXPECT_EQ(Encode(settings, [](auto& w) { RscCodec<NotificationNameId>::Write(w, NotificationNameId(0x01020304)); }),
        (Bytes{9, 4, 3, 2, 1}));
    EXPECT_EQ(Encode(settings, [](auto& w) { RscCodec<PayloadTypeId>::Write(w, PayloadTypeId(0x0102)); }),
        (Bytes{7, 2, 1}));

    WireReader reader(Bytes{11, 1, 0, 0, 0, 0, 0, 0, 0x80}, settings);
    NotificationId id;
    RscCodec<NotificationId>::Read(reader.Get(), id);
    EXPECT_EQ(id.GetValue(), 0x8000000000000001ull);
}

TEST(SeverityTest, NamesAreWrittenAndReadByTheFirstNameOfEachValue)
{
    EXPECT_EQ(Printed(Severity::Default), "Internal");
    EXPECT_EQ(Printed(Severity::Emerge), "Emerge");
    EXPECT_EQ(Printed(NotificationRegistrationStatus::Unregistered), "Unregistered");

    struct Case
    {
        std::string text;
        bool ok;
        Severity value;
    };
    for (const Case& c : {Case{"Info", true, Severity::Info}, Case{"Default", false, Severity::Fatal},
             Case{"info", false, Severity::Fatal}, Case{"Emerge", true, Severity::Emerge}})
    {
        EXPECT_EQ(Parsed(c.text, Severity::Fatal), std::make_pair(c.ok, c.value)) << c.text;
    }
    EXPECT_EQ(Parsed("Subscribed", NotificationRegistrationStatus::Registered),
        std::make_pair(true, NotificationRegistrationStatus::Subscribed));
    EXPECT_EQ(Parsed("registered", NotificationRegistrationStatus::Unregistered),
        std::make_pair(false, NotificationRegistrationStatus::Unregistered));
}

Notification SampleNotification(Notification::Fields fields)
{
    return Notification(NotificationId(42), NotificationNameId(7), UtcTime(), Severity::Warning, PayloadTypeId(3),
        fields);
}

Notification RoundTrip(const Notification& sent, const WireSettings& settings = {})
{
    const Bytes bytes = Encode(settings, [&](auto& w) { sent.Serialize(w); });
    WireReader reader(bytes, settings);
    Notification received;
    received.Deserialize(reader.Get());
    return received;
}

TEST(NotificationTest, ReadsBackWhatItWrites)
{
    for (const WireSettings& settings : {WireSettings{true}, WireSettings{false}})
    {
        const Notification sent =
            SampleNotification({RscVariant<512>("Value {0} of {1}"), RscVariant<512>(std::int32_t{-5}),
                RscVariant<512>(std::uint8_t{200}), RscVariant<512>(UtcTime()), RscVariant<512>(true)});
        const Notification received = RoundTrip(sent, settings);
        EXPECT_EQ(received.GetId(), NotificationId(42));
        EXPECT_EQ(received.GetNotificationNameId(), NotificationNameId(7));
        EXPECT_EQ(received.GetTimestamp().ToBinary(), UtcTime().ToBinary());
        EXPECT_EQ(received.GetTimestamp().GetKind(), DateTimeKind::Utc);
        EXPECT_EQ(received.GetSeverity(), Severity::Warning);
        EXPECT_EQ(received.GetPayloadTypeId(), PayloadTypeId(3));
        ASSERT_EQ(received.GetPayload().size(), 5u);
        for (std::size_t i = 0; i < 5; ++i)
        {
            EXPECT_EQ(received.GetPayload()[i].GetType(), sent.GetPayload()[i].GetType()) << i;
            EXPECT_EQ(received.GetPayload()[i].ToString(), sent.GetPayload()[i].ToString()) << i;
        }
    }
    EXPECT_EQ(Notification::GetFieldCount(), 6u);
    EXPECT_EQ(NotificationRegistrationInfo::GetFieldCount(), 6u);
}

TEST(NotificationTest, WireFormIsSixTaggedValuesEndingInAnArrayOfObjects)
{
    const Bytes bytes = Encode(WireSettings{}, [](auto& w) { SampleNotification({}).Serialize(w); });
    const std::uint64_t binary = UtcTime().ToBinary();
    Bytes expected{11, 42, 0, 0, 0, 0, 0, 0, 0, 9, 7, 0, 0, 0, 23};
    for (int i = 0; i < 8; ++i)
    {
        expected.push_back(static_cast<std::uint8_t>(binary >> (8 * i)));
    }
    for (std::uint8_t b : {5, 2, 7, 3, 0, 20, 28, 0, 0, 0, 0})
    {
        expected.push_back(b);
    }
    EXPECT_EQ(bytes, expected);
    EXPECT_TRUE(RoundTrip(SampleNotification({})).GetPayload().empty());
}

TEST(NotificationTest, UnspecifiedTimestampIsRefusedBothWays)
{
    const Notification unspecified(NotificationId(1), NotificationNameId(1), DateTime(1000), Severity::Info,
        PayloadTypeId(1), {});
    const auto [written, outcome] = Kiv::System::Rsc::Services::Tests::EncodeOutcome(
        WireSettings{}, [&](auto& w) { unspecified.Serialize(w); });
    EXPECT_EQ(outcome.kind, Outcome::Kind::OtherException);
    EXPECT_EQ(outcome.message, "DateTimeKind Unspecified not supported.");
    EXPECT_TRUE(written.empty()) << "nothing of a refused notification reaches the wire";

    // The same bytes as a UTC notification, with the kind bits cleared.
    Bytes bytes = Encode(WireSettings{}, [](auto& w) { SampleNotification({}).Serialize(w); });
    bytes[15 + 7] &= 0x3F;
    WireReader reader(bytes, WireSettings{});
    Notification received;
    EXPECT_EQ(MessageOf<Kiv::System::Commons::NotSupportedException>([&] { received.Deserialize(reader.Get()); }),
        "DateTimeKind Unspecified not supported.");
}

// Pins the fault that reading reserved the field vector to whatever count the
// sender announced: 2^32 - 1 announced fields with none following must end in
// the transport's error, not in a multi-terabyte allocation.
TEST(NotificationTest, AnnouncedFieldCountDoesNotSizeTheAllocation)
{
    Bytes bytes = Encode(WireSettings{}, [](auto& w) { SampleNotification({}).Serialize(w); });
    for (std::size_t i = bytes.size() - 4; i < bytes.size(); ++i)
    {
        bytes[i] = 0xFF;
    }
    bytes.push_back(2); // one Bool object, then the data ends
    bytes.push_back(1);
    WireReader reader(bytes, WireSettings{});
    Notification received;
    const Outcome outcome = OutcomeOf([&] { received.Deserialize(reader.Get()); });
    EXPECT_EQ(outcome.kind, Outcome::Kind::TransportAbort);
    EXPECT_LE(received.GetPayload().capacity(), Notification::MaxReservedFields);
}

// Pins: every 1-byte Void field of a notification became a 536-byte variant
// before any check; the fields count against the request's allocation bound.
TEST(NotificationTest, FieldsCountAgainstTheRequestsAllocationBound)
{
    Bytes bytes = Encode(WireSettings{}, [](auto& w) { SampleNotification({}).Serialize(w); });
    constexpr std::uint32_t fields = 100000;
    for (std::size_t i = 0; i < 4; ++i)
    {
        bytes[bytes.size() - 4 + i] = static_cast<std::uint8_t>(fields >> (8 * i));
    }
    bytes.resize(bytes.size() + fields, 0x01);
    WireReader reader(bytes, WireSettings{});
    reader.Get().GetRemotingReader().SetAllocationLimit(1024 * 1024);
    Notification received;
    const Outcome outcome = OutcomeOf([&] { received.Deserialize(reader.Get()); });
    EXPECT_EQ(outcome.kind, Outcome::Kind::TransportAbort);
    EXPECT_EQ(outcome.code, 0x40000009u);
    EXPECT_LE(received.GetPayload().size() * sizeof(RscVariant<512>), 1024u * 1024u);
}

TEST(NotificationRegistrationInfoTest, NameOnlyRecordIsASubscribedName)
{
    const NotificationRegistrationInfo info(NotificationNameId(9), "Test.Nm.Ping");
    EXPECT_EQ(info.GetNotificationNameId(), NotificationNameId(9));
    EXPECT_EQ(info.GetNotificationName(), "Test.Nm.Ping");
    EXPECT_EQ(info.GetSenderName(), "");
    EXPECT_EQ(info.GetSeverity(), Severity::Internal);
    EXPECT_EQ(info.GetPayloadTypeId(), PayloadTypeId());
    EXPECT_TRUE(info.IsSubscribed());
    EXPECT_FALSE(info.IsRegistered() || info.IsUnRegistered());

    NotificationRegistrationInfo changed = info;
    changed.SetStatusRegistered();
    EXPECT_TRUE(changed.IsRegistered());
    changed.SetStatusUnregistered();
    EXPECT_TRUE(changed.IsUnRegistered());

    const NotificationRegistrationInfo empty;
    EXPECT_EQ(empty.GetSenderName(), "");
    EXPECT_EQ(MessageOf<Kiv::System::Commons::InvalidCastException>([&] { (void)empty.GetNotificationName(); }),
        "Cannot convert to string: RscVariant is of type None");
}

TEST(NotificationRegistrationInfoTest, NamesHoldAtMost511Characters)
{
    const String longest(511, 'n');
    EXPECT_EQ(NotificationRegistrationInfo(NotificationNameId(1), longest).GetNotificationName(), longest);
    EXPECT_EQ(MessageOf<Kiv::System::Commons::ArgumentException>(
                  [] { NotificationRegistrationInfo(NotificationNameId(1), String(512, 'n')); }),
        "Cannot copy string: argument string length 512 exceeds MaxStringSize 512");
    EXPECT_EQ(MessageOf<Kiv::System::Commons::ArgumentException>([] {
        NotificationRegistrationInfo(NotificationNameId(1), "a", String(600, 's'), Severity::Info, PayloadTypeId(1),
            NotificationRegistrationStatus::Registered);
    }),
        "Cannot copy string: argument string length 600 exceeds MaxStringSize 512");
}

TEST(NotificationRegistrationInfoTest, ReadsBackWhatItWritesAlsoForASubscribedName)
{
    for (const NotificationRegistrationInfo& sent :
        {NotificationRegistrationInfo(NotificationNameId(3), "Kiv.System.Nm"),
            NotificationRegistrationInfo(NotificationNameId(4), "Test.Nm.Ping", "Sender", Severity::Critical,
                PayloadTypeId(12), NotificationRegistrationStatus::Unregistered)})
    {
        const Bytes bytes = Encode(WireSettings{}, [&](auto& w) { sent.Serialize(w); });
        WireReader reader(bytes, WireSettings{});
        NotificationRegistrationInfo received;
        received.Deserialize(reader.Get());
        EXPECT_EQ(received.GetNotificationNameId(), sent.GetNotificationNameId());
        EXPECT_EQ(received.GetNotificationName(), sent.GetNotificationName());
        EXPECT_EQ(received.GetSenderName(), sent.GetSenderName());
        EXPECT_EQ(received.GetSeverity(), sent.GetSeverity());
        EXPECT_EQ(received.GetPayloadTypeId(), sent.GetPayloadTypeId());
        EXPECT_EQ(received.GetStatus(), sent.GetStatus());
    }
}

} // namespace
} // namespace Kiv::System::Nm::Tests
