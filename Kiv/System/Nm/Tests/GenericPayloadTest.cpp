#include "Kiv/System/Nm/GenericPayload.hpp"
#include "Kiv/System/Nm/SpecializedPayloadHelper.hpp"
#include "Kiv/System/Nm/Tests/PayloadTestSupport.hpp"

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace Kiv::System::Nm::Tests
{
namespace
{

using Kiv::System::Commons::ArgumentException;
using Kiv::System::Commons::ArgumentOutOfRangeException;
using Kiv::System::Commons::InvalidOperationException;
using Kiv::System::Commons::Tests::MessageOf;
using Kiv::System::Rsc::Services::RscType;
using Field = GenericPayload::Field;

Notification NotificationWith(PayloadTypeId type, GenericPayload::Fields fields)
{
    return Notification(NotificationId(1), NotificationNameId(7), DateTime::GetUtcNow(), Severity::Info, type, fields);
}

using GenericPayloadTest = PayloadTest;

TEST_F(GenericPayloadTest, FreshPayloadDeclaresOnlyAnUnsetFormatString)
{
    GenericPayload payload(PayloadTypeId(5), "Five");
    EXPECT_EQ(payload.GetId(), PayloadTypeId(5));
    EXPECT_EQ(payload.GetName(), "Five");
    EXPECT_EQ(payload.GetFieldCount(), 1u);
    EXPECT_EQ(payload.GetFieldIndexFormatString(), 0u);
    EXPECT_EQ(payload.GetFieldType(0), RscType::String);
    EXPECT_EQ(payload.GetFieldValue(0).GetType(), RscType::None);
    EXPECT_FALSE(payload.IsReadOnly());
    EXPECT_EQ(MessageOf<ArgumentOutOfRangeException>([&] { (void)payload.GetFieldValue(1); }),
        "Parameter is out of range: 'fieldIndex' = '1'");
    EXPECT_EQ(MessageOf<ArgumentOutOfRangeException>([&] { (void)payload.GetFieldType(1); }),
        "Parameter is out of range: 'fieldIndex' = '1'");
    EXPECT_EQ(MessageOf<ArgumentOutOfRangeException>([&] { payload.SetFieldValue(1, Field(true)); }),
        "Parameter is out of range: 'fieldIndex' = '1'");

    EXPECT_EQ(payload.AddField(RscType::Int32), 1u);
    EXPECT_EQ(payload.GetFieldValue(1).GetType(), RscType::None) << "the declared type is not written";
    payload.SetFieldValue(0, Field("n={0}"));
    payload.SetFieldValue(1, Field(std::int32_t{3}));
    EXPECT_EQ(payload.ToString(), "n=3");

    const auto moved = payload.MoveOutRawPayload();
    EXPECT_EQ(moved.size(), 2u);
    EXPECT_TRUE(payload.GetAsRawPayloadType().empty());
}

TEST_F(GenericPayloadTest, GivenValuesMayOutnumberTheDeclaredFields)
{
    GenericPayload payload(PayloadTypeId(5), "Five", {Field("{0}{1}"), Field("a"), Field("b")});
    EXPECT_EQ(payload.GetFieldCount(), 1u);
    EXPECT_EQ(payload.GetFieldValue(2).ToString(), "b");
    EXPECT_EQ(payload.AddField(RscType::String), 1u);
    EXPECT_EQ(payload.GetAsRawPayloadType().size(), 3u) << "a declared field takes a given value";
    EXPECT_EQ(payload.ToString(), "ab");
}

TEST_F(GenericPayloadTest, PayloadOverANotificationIsReadOnlyAndBoundedByItsFields)
{
    const Notification notification = NotificationWith(PayloadTypeId(30), {Field("{0}"), Field("x"), Field("y")});
    GenericPayload payload(notification);
    EXPECT_TRUE(payload.HasAssociatedNotification());
    EXPECT_TRUE(payload.IsReadOnly());
    EXPECT_EQ(payload.GetId(), PayloadTypeId(30));
    EXPECT_EQ(payload.GetName(), "");
    EXPECT_EQ(payload.AddField(RscType::String), 1u);
    EXPECT_EQ(payload.AddField(RscType::String), 2u);
    EXPECT_FALSE(payload.CanFieldBeAdded());
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { payload.AddField(RscType::String); }),
        "Payload: Cannot add field because the associated notification does not contain enough fields.");
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { payload.SetFieldValue(1, Field("z")); }),
        "Cannot change a payload object referencing to an notification.");
    EXPECT_EQ(payload.ToString(), "x");
}

TEST_F(GenericPayloadTest, ReadingAnotherPayloadTypeNamesBothTypes)
{
    const Notification notification = NotificationWith(PayloadTypeId(30), {Field("{0}")});
    EXPECT_EQ(MessageOf<ArgumentException>([&] { GenericPayload(PayloadTypeId(17), "Mine", notification); }),
        "Creating payload object with invalid type parameter 'Mine': The notification 'Test.Nm.Ping' uses "
        "PayloadType 'Other'");

    // Names that cannot be resolved are given by their ids.
    info->notificationNames.clear();
    info->payloadTypes.clear();
    EXPECT_EQ(MessageOf<ArgumentException>([&] { GenericPayload(PayloadTypeId(17), "Mine", notification); }),
        "Creating payload object with invalid type parameter 'Mine': The notification '7' uses PayloadType '30'");
    EXPECT_NO_THROW(GenericPayload(PayloadTypeId(30), "Other", notification));
}

TEST_F(GenericPayloadTest, WithoutAnInformationInterfaceTheIdsStandForTheNames)
{
    Kiv::AppDomainSingleton<INotificationManagerInfo>::DisposeInstance();
    const Notification notification = NotificationWith(PayloadTypeId(30), {Field("{0}")});
    EXPECT_EQ(MessageOf<ArgumentException>([&] { GenericPayload(PayloadTypeId(17), "Mine", notification); }),
        "Creating payload object with invalid type parameter 'Mine': The notification '7' uses PayloadType '30'");
    EXPECT_EQ(MessageOf<InvalidOperationException>([] { SpecializedPayloadHelper::GetINotificationManagerInfo(); }),
        "Cannot access NotificationManager or NotificationBroker!");
}

} // namespace
} // namespace Kiv::System::Nm::Tests
