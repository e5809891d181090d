#include "Kiv/System/Nm/Internal/NotificationManagerSetup.hpp"

#include "Kiv/DateTime.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationBroker.hpp"
#include "Kiv/System/Nm/Internal/NotificationDispatcher/NotificationDispatcher.hpp"
#include "Kiv/System/Nm/NmSubscribeToNotRegisteredPayload.hpp"
#include "Kiv/System/Nm/NotificationManager.hpp"
#include "Kiv/System/Nm/StringPayload.hpp"
#include "Kiv/System/Nm/Tests/NotificationManagerTestSupport.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace Kiv::System::Nm::Tests
{
namespace
{

using Commons::ArgumentException;
using Commons::Tests::MessageOf;
using Broker = Internal::NotificationBroker::NotificationBroker;

class NotificationManagerSetupTest : public NotificationManagerProcessTest
{
protected:
    NotificationNameId RegisterStringNotification(const String& name, Severity severity = Severity::Info)
    {
        NotificationManager& manager = NotificationManager::GetInstance();
        return manager.RegisterNotification(name, "Test", severity, StringPayload::GetPayloadTypeId());
    }

    NotificationId Send(NotificationNameId id, const std::string& text)
    {
        return NotificationManager::GetInstance().SendNotification(
            id, DateTime::GetUtcNow(), StringPayload(text.c_str()));
    }
};

TEST_F(NotificationManagerSetupTest, APingReachesASubscriberOfItsParentOnceWithIdSeverityAndText)
{
    Setup::SetupWithNotificationBroker(String());
    Setup::StartDispatching();
    NotificationManager& manager = NotificationManager::GetInstance();
    // Subscriptions are checked now: the parent name is known once a name
    // below it is registered.
    const NotificationNameId ping = RegisterStringNotification("Test.Nm.Ping", Severity::Warning);
    RecordingSubscriber subscriber;
    manager.Subscribe("Test.Nm", &subscriber);

    const NotificationId sent = Send(ping, "ping from the test");
    ASSERT_TRUE(sent.IsValid());

    ASSERT_TRUE(subscriber.WaitFor(1));
    // Nothing further is on its way: a later notification to another name
    // that the subscriber also receives comes after it.
    const NotificationId marker = Send(RegisterStringNotification("Test.Nm.Marker"), "marker");
    ASSERT_TRUE(subscriber.WaitFor(2));
    const std::vector<Notification> received = subscriber.Received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].GetId(), sent);
    EXPECT_EQ(received[0].GetNotificationNameId(), ping);
    EXPECT_EQ(received[0].GetSeverity(), Severity::Warning);
    EXPECT_EQ(received[0].GetPayloadTypeId(), StringPayload::GetPayloadTypeId());
    EXPECT_EQ(TextOf(received[0]), "ping from the test");
    EXPECT_EQ(received[1].GetId(), marker);
    manager.UnsubscribeFromAll(&subscriber);
}

TEST_F(NotificationManagerSetupTest, AHundredNotificationsArriveInSendOrder)
{
    Setup::SetupWithNotificationBroker(String());
    Setup::StartDispatching();
    const NotificationNameId ping = RegisterStringNotification("Test.Nm.Ping");
    RecordingSubscriber subscriber;
    NotificationManager::GetInstance().Subscribe("Test.Nm", &subscriber);

    std::vector<NotificationId> sent;
    for (int i = 0; i < 100; ++i)
    {
        sent.push_back(Send(ping, std::to_string(i)));
        ASSERT_TRUE(sent.back().IsValid()) << i;
    }
    ASSERT_TRUE(subscriber.WaitFor(100));
    const std::vector<Notification> received = subscriber.Received();
    ASSERT_EQ(received.size(), 100u);
    for (std::size_t i = 0; i < received.size(); ++i)
    {
        EXPECT_EQ(received[i].GetId(), sent[i]) << i;
        EXPECT_EQ(TextOf(received[i]), std::to_string(i)) << i;
    }
    NotificationManager::GetInstance().UnsubscribeFromAll(&subscriber);
}

TEST_F(NotificationManagerSetupTest, NotificationsSentBeforeDispatchingStartsArriveAfterwardsInOrder)
{
    Setup::SetupWithNotificationBroker(String());
    RecordingSubscriber subscriber;
    NotificationManager::GetInstance().Subscribe("Test.Nm", &subscriber);
    const NotificationNameId ping = RegisterStringNotification("Test.Nm.Ping");
    const NotificationId first = Send(ping, "first");
    const NotificationId second = Send(ping, "second");

    EXPECT_FALSE(subscriber.WaitFor(1, std::chrono::milliseconds(200)));
    Setup::StartDispatching();
    ASSERT_TRUE(subscriber.WaitFor(2));
    const std::vector<Notification> received = subscriber.Received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].GetId(), first);
    EXPECT_EQ(received[1].GetId(), second);
    NotificationManager::GetInstance().UnsubscribeFromAll(&subscriber);
}

// Relaxed until dispatching starts: a subscription to a name nobody
// registered is accepted; the switch to checked subscriptions reports it as
// the broker's own notification, which a subscriber of "Kiv.System.Nm"
// receives, and from then on such a subscription is refused.
TEST_F(NotificationManagerSetupTest, RelaxedThenCheckedSubscriptionsAndTheBrokersOwnNotifications)
{
    Setup::SetupWithNotificationBroker(String());
    NotificationManager& manager = NotificationManager::GetInstance();
    RecordingSubscriber own;
    RecordingSubscriber early;
    manager.Subscribe("Kiv.System.Nm", &own);
    EXPECT_TRUE(manager.Subscribe("X.Y", &early).IsValid());

    Setup::StartDispatching();
    ASSERT_TRUE(own.WaitFor(1));
    const Notification report = own.Received().at(0);
    EXPECT_EQ(manager.GetNotificationName(report.GetNotificationNameId()),
        "Kiv.System.Nm.SubscribeToNotRegisteredNotification");
    EXPECT_EQ(report.GetSeverity(), Severity::Warning);
    EXPECT_EQ(NmSubscribeToNotRegisteredPayload(report).ToString(),
        "A subscriber subscribed to not registered notification name: X.Y");
    EXPECT_TRUE(Logged("A subscriber subscribed to not registered notification name: X.Y"));

    RecordingSubscriber late;
    EXPECT_EQ(MessageOf<ArgumentException>([&] { manager.Subscribe("X.Y", &late); }),
        "Invalid parameter value: 'notificationName' = 'X.Y': Cannot subscribe to not registered notification.");
    EXPECT_EQ(MessageOf<ArgumentException>([&] { manager.Subscribe("Never.Seen", &late); }),
        "Invalid parameter value: 'notificationName' = 'Never.Seen': The supplied notification name is unknown.");
    // The refused subscription was reported again.
    ASSERT_TRUE(own.WaitFor(2));
    manager.UnsubscribeFromAll(&own);
    manager.UnsubscribeFromAll(&early);
}

// Shut-down must not wait for a broker thread that never ran, for the
// broker's full queue or for the non-blocking queue whose send the broker
// keeps refusing.
TEST_F(NotificationManagerSetupTest, DisposeEndsWithinTwoSecondsWithFullQueuesAndABrokerThatNeverStarted)
{
    const String path = WriteFile("Nm.settings",
        "<NotificationManagerSettingsDocument schemaVersion=\"1.0\">"
        "<NotificationBroker queueLength=\"1\"/><NonBlockingNotificationSendingProxy queueLength=\"2\"/>"
        "</NotificationManagerSettingsDocument>");
    Setup::SetupWithNotificationBroker(path);
    NotificationManager& manager = NotificationManager::GetInstance();
    RecordingSubscriber subscriber;
    manager.Subscribe("Test.Nm", &subscriber);
    const NotificationNameId ping = RegisterStringNotification("Test.Nm.Ping");
    EXPECT_TRUE(Send(ping, "queued").IsValid());
    // With queue length 1 and no dispatching yet, the second send is dropped
    // and counted.
    EXPECT_FALSE(Send(ping, "dropped").IsValid());
    EXPECT_EQ(Broker::GetInstance().GetNumberOfDroppedNotifications(), 1u);
    for (int i = 0; i < 4; ++i)
    {
        manager.NonBlockingSendNotification(ping, DateTime::GetUtcNow(), StringPayload("waits"));
    }

    const auto start = std::chrono::steady_clock::now();
    Setup::Dispose();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::seconds(2));
    EXPECT_FALSE(NotificationManager::IsCreated());
    EXPECT_FALSE(Broker::IsCreated());
    EXPECT_FALSE(Internal::NotificationDispatcher::NotificationDispatcher::IsCreated());
    EXPECT_EQ(CountThreadsSettled("NmNonBlocking", 0), 0);
    EXPECT_EQ(CountThreadsSettled("NotificationBrokerThread", 0), 0);
}

TEST_F(NotificationManagerSetupTest, SettingsReachTheManagerAndTheBroker)
{
    const String path = WriteFile("Nm.settings", "<NotificationManagerSettingsDocument schemaVersion=\"1.0\">"
                                                 "<NonBlockingNotificationSendingProxy queueLength=\"16\"/>"
                                                 "</NotificationManagerSettingsDocument>");
    Setup::SetupWithNotificationBroker(path);
    EXPECT_EQ(NotificationManager::GetDefaultArgumentsBufferCapacity(), 16u);
    EXPECT_EQ(CountThreads("NmNonBlocking"), 1);
}

TEST_F(NotificationManagerSetupTest, ASecondSetupFailsAndLeavesTheFirstWorking)
{
    Setup::SetupWithNotificationBroker(String());
    EXPECT_EQ(MessageOf<Kiv::Exception>([] { Setup::SetupWithNotificationBroker(String()); }),
        "AppDomain Singleton instance of type 'Kiv::System::Nm::Internal::NotificationBroker::NotificationBroker' was "
        "created yet!");
    EXPECT_EQ(MessageOf<Kiv::Exception>([] { Setup::SetupWithoutNotificationBroker(String()); }),
        "AppDomain Singleton instance of type 'Kiv::System::Nm::NotificationManager' was created yet!");
    EXPECT_TRUE(RegisterStringNotification("Test.Nm.StillThere").IsValid());
}

TEST_F(NotificationManagerSetupTest, WithoutABrokerStartDispatchingDoesNothingAndTheManagerCannotBeBuilt)
{
    EXPECT_NO_THROW(Setup::StartDispatching());
    // No broker anywhere: the manager's construction fails and leaves nothing.
    EXPECT_EQ(MessageOf<Kiv::Exception>([] { Setup::SetupWithoutNotificationBroker(String()); }),
        "Could not retrieve service 'Kiv::System::Nm::Services::Internal::INotificationSendingService' from service "
        "provider 'Kiv'.");
    EXPECT_FALSE(NotificationManager::IsCreated());
    EXPECT_FALSE(Internal::NotificationDispatcher::NotificationDispatcher::IsCreated());
    EXPECT_EQ(CountThreadsSettled("NmNonBlocking", 0), 0);
    EXPECT_NO_THROW(Setup::Dispose());
}

TEST_F(NotificationManagerSetupTest, AFailedSettingsFileCreatesNothing)
{
    const String path = WriteFile("Nm.settings",
        "<NotificationManagerSettingsDocument schemaVersion=\"1.0\"><NotificationBroker queueLength=\"0\"/>"
        "</NotificationManagerSettingsDocument>");
    EXPECT_THROW(Setup::SetupWithNotificationBroker(path), Kiv::Exception);
    EXPECT_FALSE(Broker::IsCreated());
    EXPECT_FALSE(NotificationManager::IsCreated());
}

} // namespace
} // namespace Kiv::System::Nm::Tests
