#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationRegistrationManager.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/OwnNotifications.hpp"
#include "Kiv/System/Nm/NmSubscribeToNotRegisteredPayload.hpp"
#include "Kiv/System/Nm/Tests/BrokerRegistriesStandIn.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Kiv::System::Nm::Internal::NotificationBroker::Tests
{

using Commons::ArgumentException;
using Commons::InvalidOperationException;
using Commons::Tests::MessageOf;
using Status = NotificationRegistrationStatus;

namespace
{

const PayloadTypeId payload1(1);

class NotificationRegistrationManagerTest : public BrokerRegistriesTest
{
protected:
    static NotificationRegistrationManager& Manager()
    {
        return Broker().registrationManager;
    }
};

} // namespace

TEST_F(NotificationRegistrationManagerTest, RegisteringEntersTheNameAndItsPrefixes)
{
    NotificationRegistrationManager& manager = Manager();
    const NotificationNameId id = manager.RegisterNotification("A.B", "Sender", Severity::Info, payload1);
    EXPECT_EQ(NotificationNameId(2), id);
    EXPECT_EQ(NotificationNameId(1), manager.GetNotificationNameId("A"));
    EXPECT_EQ("A.B", manager.GetNotificationName(id));
    const NotificationRegistrationInfo info = manager.GetNotificationRegistration(id);
    EXPECT_TRUE(info.IsRegistered());
    EXPECT_EQ("Sender", info.GetSenderName());
    EXPECT_EQ(payload1, info.GetPayloadTypeId());
    EXPECT_TRUE(manager.IsNotificationNameIdKnown(id));
    // A prefix is a name but has no record.
    EXPECT_FALSE(manager.IsNotificationNameIdKnown(NotificationNameId(1)));
}

// Every argument check with its exact message; none of them stores anything.
TEST_F(NotificationRegistrationManagerTest, ArgumentErrorsStoreNothing)
{
    NotificationRegistrationManager& manager = Manager();
    manager.RegisterNotification("A.B", "Sender", Severity::Info, payload1);
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { manager.RegisterNotification("", "S", Severity::Info, payload1); },
            "Invalid parameter value: 'notificationName' = '': The supplied notification name is invalid."},
        {[&] { manager.RegisterNotification("C.", "S", Severity::Info, payload1); },
            "Invalid parameter value: 'notificationName' = 'C.': The supplied notification name is invalid."},
        {[&] { manager.RegisterNotification("C.D", "", Severity::Info, payload1); },
            "Invalid parameter value: 'senderName' = '': The supplied sender name is invalid."},
        {[&] { manager.RegisterNotification("C.D", "S", static_cast<Severity>(7), payload1); },
            "Invalid parameter value: 'severity' = '7': The supplied severity is invalid."},
        {[&] { manager.GetNotificationNameIdsByStatus(static_cast<Status>(3)); },
            "Invalid parameter value: 'status' = '3': The supplied status is invalid."},
        {[&] { manager.GetNotificationName(NotificationNameId(0)); },
            "Invalid parameter value: 'notificationNameId' = '0': The supplied notification name id is invalid."},
        {[&] { manager.GetNotificationName(NotificationNameId(99)); },
            "Invalid parameter value: 'notificationNameId' = '99': The supplied notification name id is unknown."},
        {[&] { manager.GetNotificationRegistration(NotificationNameId(99)); },
            "Invalid parameter value: 'notificationNameId' = '99': The supplied notification name id is unknown."},
        {[&] { manager.IsNotificationNameIdKnown(NotificationNameId(0)); },
            "Invalid parameter value: 'notificationNameId' = '0': The supplied notification name id is invalid."},
        {[&] { manager.EnsureNotificationNameIsKnown("notificationName", "C.D"); },
            "Invalid parameter value: 'notificationName' = 'C.D': The supplied notification name is unknown."},
        {[&] { manager.AddOrGetNotificationNameId("C."); },
            "Invalid parameter value: 'notificationName' = 'C.': The supplied notification name is invalid."},
        {[&] { manager.GetNotificationNameId(""); },
            "Invalid parameter value: 'notificationName' = '': The supplied notification name is invalid."},
        {[&] { manager.RegisterNotification("A.B", "Other", Severity::Error, payload1); },
            "Invalid parameter value: 'notificationName' = 'A.B': This notification is already registered by "
            "\"Sender\"."},
        {[&] { manager.UnregisterNotification(NotificationNameId(0)); },
            "Invalid parameter value: 'notificationNameId' = '0': The supplied notification name id is invalid."},
    };
    for (const auto& [call, message] : cases)
    {
        EXPECT_EQ(message, MessageOf<ArgumentException>(call));
    }
    EXPECT_FALSE(manager.GetNotificationNames().Contains(String("C")));
    EXPECT_EQ(1u, manager.GetAllKnownNotificationNameIds().size());
    const NotificationRegistrationInfo first = manager.GetNotificationRegistration(NotificationNameId(2));
    EXPECT_EQ("Sender", first.GetSenderName());
    EXPECT_EQ(Severity::Info, first.GetSeverity());
}

TEST_F(NotificationRegistrationManagerTest, UnregisteringAndRegisteringAgain)
{
    NotificationRegistrationManager& manager = Manager();
    const NotificationNameId id = manager.RegisterNotification("A.B", "Sender", Severity::Info, payload1);
    manager.UnregisterNotification(id);
    EXPECT_EQ(Status::Unregistered, manager.GetNotificationRegistration(id).GetStatus());
    EXPECT_EQ("Invalid parameter value: 'notificationNameId' = '2': The referenced notification \"A.B\" is not "
              "registered. You cannot unregister it.",
        MessageOf<ArgumentException>([&] { manager.UnregisterNotification(id); }));

    EXPECT_EQ("NotificationRepository: Tried to register a loaded or unregistered notification with changed "
              "parameters. NotificationNameId=2",
        MessageOf<InvalidOperationException>(
            [&] { manager.RegisterNotification("A.B", "Sender", Severity::Warning, payload1); }));
    EXPECT_EQ(id, manager.RegisterNotification("A.B", "Sender", Severity::Info, payload1));
    EXPECT_EQ(Status::Registered, manager.GetNotificationRegistration(id).GetStatus());
}

TEST_F(NotificationRegistrationManagerTest, NameWithoutRecord)
{
    NotificationRegistrationManager& manager = Manager();
    manager.RegisterNotification("A.B", "Sender", Severity::Info, payload1);
    const NotificationNameId prefix = manager.GetNotificationNameId("A");
    EXPECT_EQ("NotificationRepository: Tried to query unknown NotificationNameId=1.",
        MessageOf<InvalidOperationException>([&] { manager.UnregisterNotification(prefix); }));

    const NotificationRegistrationInfo built = manager.GetNotificationRegistration(prefix);
    EXPECT_TRUE(built.IsSubscribed());
    EXPECT_EQ("A", built.GetNotificationName());
    EXPECT_EQ("", built.GetSenderName());
    EXPECT_EQ(Severity::Internal, built.GetSeverity());
    EXPECT_EQ(PayloadTypeId(0), built.GetPayloadTypeId());
    EXPECT_EQ(1u, manager.GetAllKnownNotificationNameIds().size());
    EXPECT_EQ("NotificationNameRepository: tried to query unknown notification name: Z",
        MessageOf<InvalidOperationException>([&] { manager.GetNotificationNameId("Z"); }));
}

TEST_F(NotificationRegistrationManagerTest, TooLongNameEntersTheTreeButNoRecord)
{
    NotificationRegistrationManager& manager = Manager();
    const String longName = String("L.") + String(510, 'x');
    EXPECT_EQ("Cannot copy string: argument string length 512 exceeds MaxStringSize 512",
        MessageOf<ArgumentException>(
            [&] { manager.RegisterNotification(longName, "Sender", Severity::Info, payload1); }));
    EXPECT_TRUE(manager.GetNotificationNames().Contains(longName));
    EXPECT_TRUE(manager.GetAllKnownNotificationNameIds().empty());
}

TEST_F(NotificationRegistrationManagerTest, SubscribedRecordIsAddedOnceAndTurnsRegistered)
{
    NotificationRegistrationManager& manager = Manager();
    const NotificationNameId id = manager.AddOrGetNotificationNameId("X.Y");
    manager.AddSubscribedRegistrationIfNotRegistered(id, "X.Y");
    manager.AddSubscribedRegistrationIfNotRegistered(id, "X.Y");
    EXPECT_EQ(std::vector<NotificationNameId>{id}, manager.GetNotificationNameIdsByStatus(Status::Subscribed));
    EXPECT_EQ(id, manager.RegisterNotification("X.Y", "Sender", Severity::Info, payload1));
    EXPECT_EQ(std::vector<NotificationNameId>{id}, manager.GetNotificationNameIdsByStatus(Status::Registered));
}

// The pass when subscriptions become checked: a Subscribed prefix of other
// names is dropped silently, every other Subscribed name is reported once and
// stays Subscribed.
TEST_F(NotificationRegistrationManagerTest, WarningPassDropsPrefixesAndReportsTheRest)
{
    BrokerRegistriesStandIn& broker = Broker();
    broker.ownNotifications.Initialize(broker);
    NotificationRegistrationManager& manager = Manager();
    manager.RegisterNotification("P.Q", "Sender", Severity::Info, payload1);
    const NotificationNameId prefix = manager.GetNotificationNameId("P");
    manager.AddSubscribedRegistrationIfNotRegistered(prefix, "P");
    const NotificationNameId lonely = manager.AddOrGetNotificationNameId("L.M");
    manager.AddSubscribedRegistrationIfNotRegistered(lonely, "L.M");

    manager.WarnAboutSubscriptionsToNotRegistered(broker.ownNotifications);

    EXPECT_FALSE(manager.GetNotifications().Contains(prefix));
    EXPECT_EQ(Status::Subscribed, manager.GetNotifications().GetStatus(lonely));
    const std::vector<Notification> sent = broker.GetSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("L.M", NmSubscribeToNotRegisteredPayload(sent[0]).GetNotificationName());
    EXPECT_EQ((std::vector<std::string>{"A subscriber subscribed to not registered notification name: L.M"}),
        this->BrokerLog());
}

// Regression: names were never removed, so any caller could grow the tree
// without end; the registration manager's tree is bounded and a registration
// beyond it fails with the name repository's error and stores no record.
TEST_F(NotificationRegistrationManagerTest, BoundedNameTreeRefusesRegistration)
{
    NotificationRegistrationManager manager(3);
    manager.RegisterNotification("A.B", "Sender", Severity::Info, payload1);
    EXPECT_EQ("NotificationNameRepository: Cannot add notification name C.D: the repository holds its maximum of 3 "
              "names.",
        MessageOf<InvalidOperationException>(
            [&] { manager.RegisterNotification("C.D", "Sender", Severity::Info, payload1); }));
    EXPECT_EQ(1u, manager.GetAllKnownNotificationNameIds().size());
    EXPECT_EQ(NotificationNameId(3), manager.RegisterNotification("C", "Sender", Severity::Info, payload1));
}

} // namespace Kiv::System::Nm::Internal::NotificationBroker::Tests
