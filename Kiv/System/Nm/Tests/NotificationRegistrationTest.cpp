#include "Kiv/System/Nm/Internal/PayloadFormatter.hpp"
#include "Kiv/System/Nm/NotificationRegistration.hpp"
#include "Kiv/System/Nm/SpecializedPayload.hpp"
#include "Kiv/System/Nm/StringPayload.hpp"
#include "Kiv/System/Nm/Tests/PayloadTestSupport.hpp"

#include "Kiv/System/Commons/InvalidCastException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kiv::System::Nm::Tests
{

// A typed payload as the other libraries declare theirs: a value and a unit.
class MeasurementPayload : public SpecializedPayload<MeasurementPayload>
{
public:
    MeasurementPayload(double value, const String& unit) : SpecializedPayload("{0} {1}")
    {
        DeclareFields();
        GetPayload().SetFieldValue(valueIndex, Field(value));
        GetPayload().SetFieldValue(unitIndex, Field(unit));
    }
    explicit MeasurementPayload(const Notification& notification) : SpecializedPayload(notification)
    {
        DeclareFields();
    }

    double GetValue() const { return GetPayload().GetFieldValue(valueIndex).GetValue<double>(); }
    String GetUnit() const { return GetStringFieldValue(unitIndex); }

private:
    void DeclareFields()
    {
        valueIndex = GetPayload().AddField(Kiv::System::Rsc::Services::RscType::Real64);
        unitIndex = GetPayload().AddField(Kiv::System::Rsc::Services::RscType::String);
    }

    std::uint32_t valueIndex = 0;
    std::uint32_t unitIndex = 0;
};

namespace
{

using Kiv::System::Commons::Tests::MessageOf;
using Field = GenericPayload::Field;

// What a registration asks of the sending interface.
class RecordingSending : public INotificationSending
{
public:
    struct Sent
    {
        NotificationNameId nameId;
        GenericPayload::Fields fields;
        PayloadTypeId payloadTypeId;
    };

    std::vector<std::string> registered;
    std::vector<NotificationNameId> unregistered;
    std::vector<Sent> sent;
    bool failUnregister = false;

    NotificationNameId RegisterNotification(
        const String& name, const String& sender, Severity severity, PayloadTypeId payloadTypeId) override
    {
        registered.push_back(String::Format("{} {} {} {}", name, sender, severity, payloadTypeId).c_str());
        return NotificationNameId(static_cast<std::uint32_t>(registered.size() + 40));
    }
    void UnregisterNotification(NotificationNameId id) override
    {
        if (failUnregister)
        {
            throw Kiv::System::Commons::InvalidOperationException("broker gone");
        }
        unregistered.push_back(id);
    }
    NotificationId SendNotification(NotificationNameId id, const DateTime&, const GenericPayload::Fields& fields) override
    {
        sent.push_back({id, fields, PayloadTypeId()});
        return NotificationId(sent.size());
    }
    NotificationId SendNotification(NotificationNameId id, const DateTime& timestamp, const IPayload& payload) override
    {
        EXPECT_EQ(timestamp.GetKind(), DateTimeKind::Utc);
        sent.push_back({id, payload.GetAsRawPayloadType(), payload.GetId()});
        return NotificationId(sent.size());
    }
};

using NotificationRegistrationTest = PayloadTest;

TEST_F(NotificationRegistrationTest, TypedPayloadIsWrittenAndReadBackFieldByField)
{
    const MeasurementPayload sent(21.5, "degC");
    EXPECT_EQ(sent.GetId(), PayloadTypeId(18));
    EXPECT_EQ(sent.ToString(), "21.5 degC");
    const Notification notification(NotificationId(1), NotificationNameId(7), DateTime::GetUtcNow(), Severity::Info,
        sent.GetId(), sent.GetAsRawPayloadType());
    const MeasurementPayload received(notification);
    EXPECT_EQ(received.GetValue(), 21.5);
    EXPECT_EQ(received.GetUnit(), "degC");

    // Fewer fields than the class declares.
    const Notification shortOne(NotificationId(1), NotificationNameId(7), DateTime::GetUtcNow(), Severity::Info,
        sent.GetId(), {Field("{0}"), Field(1.0)});
    EXPECT_EQ(MessageOf<Kiv::System::Commons::InvalidOperationException>([&] { MeasurementPayload bad(shortOne); }),
        "Payload: Cannot add field because the associated notification does not contain enough fields.");

    // A text getter over a value that is no text.
    const Notification wrongUnit(NotificationId(1), NotificationNameId(7), DateTime::GetUtcNow(), Severity::Info,
        sent.GetId(), {Field("{0}"), Field(1.0), Field(2.0)});
    EXPECT_EQ(MessageOf<Kiv::System::Commons::InvalidCastException>(
                  [&] { (void)MeasurementPayload(wrongUnit).GetUnit(); }),
        "Cannot convert to string: RscVariant is of type Real64");
}

TEST_F(NotificationRegistrationTest, RegistersOnConstructionSendsTypedPayloadsAndUnregistersOnce)
{
    RecordingSending sending;
    {
        NotificationRegistration<MeasurementPayload> registration("Test.Nm.Temp", "Tester", Severity::Warning, sending);
        ASSERT_EQ(sending.registered, std::vector<std::string>{"Test.Nm.Temp Tester Warning 18"});
        EXPECT_EQ(registration.GetNotificationNameId(), NotificationNameId(41));

        EXPECT_EQ(registration.SendNotification(3.0, "V"), NotificationId(1));
        EXPECT_EQ(registration.SendNotificationWithTimestamp(DateTime::GetUtcNow(), 4.0, "A"), NotificationId(2));
        ASSERT_EQ(sending.sent.size(), 2u);
        EXPECT_EQ(sending.sent[1].nameId, NotificationNameId(41));
        EXPECT_EQ(sending.sent[1].payloadTypeId, PayloadTypeId(18));
        EXPECT_EQ(Internal::PayloadFormatter(sending.sent[1].fields).ToString(), "4 A");

        registration.Dispose();
        EXPECT_EQ(sending.unregistered, std::vector<NotificationNameId>{NotificationNameId(41)});
        EXPECT_EQ(registration.GetNotificationNameId(), NotificationNameId());
        EXPECT_EQ(registration.SendNotification(5.0, "W"), NotificationId());
        EXPECT_EQ(sending.sent.size(), 2u) << "a disposed registration sends nothing";
    }
    EXPECT_EQ(sending.unregistered.size(), 1u) << "the destructor does not unregister twice";

    NotificationRegistration<StringPayload> text("Test.Nm.Text", "Tester", Severity::Info, sending);
    EXPECT_EQ(text.SendNotification("hello"), NotificationId(3));
    EXPECT_EQ(sending.sent.back().payloadTypeId, PayloadTypeId(17));
}

TEST_F(NotificationRegistrationTest, FailedUnregisteringIsLoggedAndKeepsTheId)
{
    RecordingSending sending;
    auto registration = std::make_unique<NotificationRegistration<StringPayload>>(
        "Test.Nm.Gone", "Tester", Severity::Info, sending);
    sending.failUnregister = true;
    registration->Dispose();
    EXPECT_EQ(registration->GetNotificationNameId(), NotificationNameId(41));
    const auto messages = recorder->GetMessages();
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                  "Caught exception while unregistering notificationName=Test.Nm.Gone: broker gone"),
        messages.end());
    EXPECT_NO_THROW(registration.reset());
}

} // namespace
} // namespace Kiv::System::Nm::Tests
