#include "Kiv/System/Nm/NotificationManager.hpp"

#include "Kiv/DateTime.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Nm/GenericPayload.hpp"
#include "Kiv/System/Nm/Internal/NotificationDispatcher/NotificationDispatcher.hpp"
#include "Kiv/System/Nm/SpecializedPayloadHelper.hpp"
#include "Kiv/System/Nm/StringPayload.hpp"
#include "Kiv/System/Nm/Tests/NotificationManagerTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <tuple>
#include <thread>
#include <vector>

namespace Kiv::System::Nm::Tests
{
namespace
{

using Commons::ArgumentException;
using Commons::Tests::MessageOf;
using Fields = NotificationManager::Fields;

// The main process with its notification set-up (broker queue length 4),
// dispatching started unless a test says otherwise.
class NotificationManagerTest : public NotificationManagerProcessTest
{
protected:
    void SetUp() override
    {
        NotificationManagerProcessTest::SetUp();
        Setup::SetupWithNotificationBroker(WriteFile("Nm.settings",
            "<NotificationManagerSettingsDocument schemaVersion=\"1.0\"><NotificationBroker queueLength=\"4\"/>"
            "</NotificationManagerSettingsDocument>"));
    }

    NotificationManager& Manager() { return NotificationManager::GetInstance(); }

    NotificationNameId Register(const String& name)
    {
        return Manager().RegisterNotification(name, "Test", Severity::Error, StringPayload::GetPayloadTypeId());
    }
};

TEST_F(NotificationManagerTest, SendingCountsAndNumbersGrow)
{
    const NotificationNameId id = Register("Test.Nm.Count");
    const std::uint64_t before = Manager().GetNumberOfSubmittedNotifications();
    const NotificationId first = Manager().SendNotification(id, DateTime::GetUtcNow(), StringPayload("a"));
    const NotificationId second = Manager().SendNotification(id, DateTime::GetUtcNow(), StringPayload("b"));
    EXPECT_EQ(Manager().GetNumberOfSubmittedNotifications(), before + 2);
    EXPECT_TRUE(first.IsValid());
    EXPECT_LT(first, second);
}

TEST_F(NotificationManagerTest, APayloadIsSentAsItsFieldsUnderTheRegisteredTypeAndSeverity)
{
    Setup::StartDispatching();
    const NotificationNameId id = Register("Test.Nm.Payload");
    RecordingSubscriber subscriber;
    Manager().Subscribe("Test.Nm.Payload", &subscriber);
    const StringPayload payload("with fields");
    ASSERT_TRUE(Manager().SendNotification(id, DateTime::GetUtcNow(), payload).IsValid());
    ASSERT_TRUE(subscriber.WaitFor(1));
    const Notification received = subscriber.Received().at(0);
    EXPECT_EQ(received.GetPayload().size(), payload.GetAsRawPayloadType().size());
    EXPECT_EQ(StringPayload(received).GetString(), "with fields");
    EXPECT_EQ(received.GetPayloadTypeId(), StringPayload::GetPayloadTypeId());
    EXPECT_EQ(received.GetSeverity(), Severity::Error);
    Manager().UnsubscribeFromAll(&subscriber);
}

TEST_F(NotificationManagerTest, NamesOver511CharactersAreRefusedBeforeTheBroker)
{
    const String longName(std::string(512, 'N'));
    const String maxName(std::string(511, 'N'));
    const std::string tooLong =
        "Invalid parameter value: 'arg' = '" + std::string(512, 'N') + "': Input string is too long";
    const std::uint64_t before = Manager().GetAllKnownNotificationNameIds().size();
    EXPECT_EQ(MessageOf<ArgumentException>([&] { Register(longName); }), tooLong);
    EXPECT_EQ(
        MessageOf<ArgumentException>([&]
            { Manager().RegisterNotification("A.B", longName, Severity::Info, StringPayload::GetPayloadTypeId()); }),
        tooLong);
    EXPECT_EQ(MessageOf<ArgumentException>([&] { Manager().GetNotificationNameId(longName); }), tooLong);
    EXPECT_EQ(MessageOf<ArgumentException>([&] { Manager().GetPayloadTypeId(longName); }), tooLong);
    EXPECT_EQ(Manager().GetAllKnownNotificationNameIds().size(), before);
    // 511 pass, also back out of the broker.
    const NotificationNameId id = Register(maxName);
    EXPECT_EQ(Manager().GetNotificationName(id), maxName);
}

TEST_F(NotificationManagerTest, BrokerErrorsPassUnchangedAndAFullQueueAnswersZero)
{
    EXPECT_EQ(MessageOf<ArgumentException>(
                  [&] { Manager().SendNotification(NotificationNameId(4000), DateTime::GetUtcNow(), Fields()); })
                  .rfind("Invalid parameter value: 'notificationNameId' = '4000'", 0),
        0u);
    const NotificationNameId id = Register("Test.Nm.Full");
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(Manager().SendNotification(id, DateTime::GetUtcNow(), StringPayload("fills")).IsValid());
    }
    EXPECT_FALSE(Manager().SendNotification(id, DateTime::GetUtcNow(), StringPayload("dropped")).IsValid());
}

TEST_F(NotificationManagerTest, QueriesAnswerFromTheBroker)
{
    const NotificationNameId kept = Register("Test.Nm.Kept");
    const NotificationNameId gone = Register("Test.Nm.Gone");
    Manager().UnregisterNotification(gone);

    const std::vector<NotificationNameId> registered =
        Manager().GetNotificationNameIdsByStatus(NotificationRegistrationStatus::Registered);
    for (const NotificationNameId id : registered)
    {
        EXPECT_TRUE(Manager().GetNotificationRegistration(id).IsRegistered()) << id.GetValue();
    }
    EXPECT_NE(std::find(registered.begin(), registered.end(), kept), registered.end());
    EXPECT_EQ(std::find(registered.begin(), registered.end(), gone), registered.end());
    EXPECT_EQ(Manager().GetNotificationNameId("Test.Nm.Kept"), kept);
    EXPECT_EQ(Manager().GetPayloadTypeName(StringPayload::GetPayloadTypeId()), StringPayload::GetPayloadTypeName());
    const std::vector<NotificationNameId> known = Manager().GetAllKnownNotificationNameIds();
    EXPECT_NE(std::find(known.begin(), known.end(), gone), known.end());
}

TEST_F(NotificationManagerTest, NonBlockingSendsResolveToTheBrokersIds)
{
    Setup::StartDispatching();
    const NotificationNameId id = Register("Test.Nm.NonBlocking");
    Future<NotificationId> future =
        Manager().NonBlockingSendNotification(id, DateTime::GetUtcNow(), StringPayload("x"));
    ASSERT_TRUE(future.IsValid());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(future.HasValue() || future.HasException()) && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE((future.HasValue() || future.HasException()));
    EXPECT_TRUE(future.GetValue().IsValid());
    EXPECT_EQ(NotificationManager::GetDefaultArgumentsBufferCapacity(), 128u);
}

TEST_F(NotificationManagerTest, ANonBlockingRegistrationSendsThroughTheManagersQueue)
{
    Setup::StartDispatching();
    Register("Test.Nm.Other");
    RecordingSubscriber subscriber;
    Manager().Subscribe("Test.Nm", &subscriber);
    {
        auto registration = Manager().CreateNonBlockingNotificationRegistration3<StringPayload, std::tuple<String>>(
            "Test.Nm.RealTime", "Task", Severity::Warning, NotificationManager::GetDefaultArgumentsBufferCapacity());
        EXPECT_TRUE(registration.GetNotificationNameId().IsValid());
        EXPECT_TRUE(registration.SendNotificationWithTimestamp(DateTime::GetUtcNow(), String("cycle")).IsValid());
        ASSERT_TRUE(subscriber.WaitFor(1));
    }
    const Notification received = subscriber.Received().at(0);
    EXPECT_EQ(StringPayload(received).GetString(), "cycle");
    EXPECT_EQ(received.GetSeverity(), Severity::Warning);
    Manager().UnsubscribeFromAll(&subscriber);
}

TEST_F(NotificationManagerTest, ASecondManagerBesideTheDispatcherFailsAndLeavesNoThread)
{
    ASSERT_EQ(CountThreads("NmNonBlocking"), 1);
    EXPECT_EQ(MessageOf([] { NotificationManager second(8); }),
        "AppDomain Singleton instance of type "
        "'Kiv::System::Nm::Internal::NotificationDispatcher::NotificationDispatcher' was created yet!");
    EXPECT_EQ(CountThreadsSettled("NmNonBlocking", 1), 1);
    // The first manager still serves payload type lookups.
    EXPECT_EQ(
        &SpecializedPayloadHelper::GetINotificationManagerInfo(), static_cast<INotificationManagerInfo*>(&Manager()));
}

} // namespace
} // namespace Kiv::System::Nm::Tests
