#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/OwnNotifications.hpp"
#include "Kiv/System/Nm/NmSubscribeToNotRegisteredPayload.hpp"
#include "Kiv/System/Nm/NmSubscribeToUnregisteredPayload.hpp"
#include "Kiv/System/Nm/Tests/BrokerRegistriesStandIn.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::System::Nm::Internal::NotificationBroker::Tests
{

using Commons::ArgumentException;
using Commons::Tests::MessageOf;
using Rsc::Services::RscType;

namespace
{

const char* const notRegisteredPayloadName =
    "Kiv::System::Nm::NmSubscribeFailedPayload<Kiv::System::Nm::NmSubscribeToNotRegisteredPayload>";
const char* const unregisteredPayloadName =
    "Kiv::System::Nm::NmSubscribeFailedPayload<Kiv::System::Nm::NmSubscribeToUnregisteredPayload>";

class OwnNotificationsTest : public BrokerRegistriesTest
{
};

} // namespace

TEST_F(OwnNotificationsTest, NamesAndPayloadTypes)
{
    EXPECT_EQ("Notification Manager", OwnNotifications::SenderName);
    EXPECT_EQ("Kiv.System.Nm.", OwnNotifications::Prefix);
    EXPECT_EQ("Kiv.System.Nm.SubscribeToNotRegisteredNotification", OwnNotifications::SubscribeToNotRegistered);
    EXPECT_EQ("Kiv.System.Nm.SubscribeToUnregisteredNotification", OwnNotifications::SubscribeToUnregistered);
    EXPECT_EQ(notRegisteredPayloadName, NmSubscribeToNotRegisteredPayload::GetPayloadTypeName());
    EXPECT_EQ(unregisteredPayloadName, NmSubscribeToUnregisteredPayload::GetPayloadTypeName());
}

TEST_F(OwnNotificationsTest, ReportBeforeInitialisationIsOnlyLogged)
{
    OwnNotifications& own = Broker().ownNotifications;
    EXPECT_FALSE(own.IsInitialized());
    own.SendAndLogSubscribeToNotRegistered("A.B");
    EXPECT_TRUE(Broker().GetSent().empty());
    EXPECT_EQ((std::vector<std::string>{"A subscriber subscribed to not registered notification name: A.B"}),
        this->BrokerLog());
}

TEST_F(OwnNotificationsTest, InitialisationRegistersBothNames)
{
    BrokerRegistriesStandIn& broker = Broker();
    broker.ownNotifications.Initialize(broker);
    EXPECT_TRUE(broker.ownNotifications.IsInitialized());

    struct Expected
    {
        const String& name;
        Severity severity;
        const char* payloadTypeName;
    };
    for (const Expected& expected : {Expected{OwnNotifications::SubscribeToNotRegistered, Severity::Warning,
                                         notRegisteredPayloadName},
             Expected{OwnNotifications::SubscribeToUnregistered, Severity::Error, unregisteredPayloadName}})
    {
        SCOPED_TRACE(expected.name.c_str());
        const NotificationRegistrationInfo info =
            broker.GetNotificationRegistration(broker.GetNotificationNameId(expected.name));
        EXPECT_TRUE(info.IsRegistered());
        EXPECT_EQ("Notification Manager", info.GetSenderName());
        EXPECT_EQ(expected.severity, info.GetSeverity());
        EXPECT_EQ(expected.payloadTypeName, broker.GetPayloadTypeName(info.GetPayloadTypeId()));
    }
}

TEST_F(OwnNotificationsTest, ReportsAreSentAndLogged)
{
    BrokerRegistriesStandIn& broker = Broker();
    broker.ownNotifications.Initialize(broker);
    broker.ownNotifications.SendAndLogSubscribeToNotRegistered("X.Y");
    broker.ownNotifications.SendAndLogSubscribeToUnregistered("A.B");

    const std::vector<Notification> sent = broker.GetSent();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(
        broker.GetNotificationNameId(OwnNotifications::SubscribeToNotRegistered), sent[0].GetNotificationNameId());
    EXPECT_EQ(Severity::Warning, sent[0].GetSeverity());
    EXPECT_EQ(broker.GetNotificationNameId(OwnNotifications::SubscribeToUnregistered), sent[1].GetNotificationNameId());
    EXPECT_EQ(Severity::Error, sent[1].GetSeverity());
    EXPECT_EQ(NmSubscribeToUnregisteredPayload::GetPayloadTypeId(), sent[1].GetPayloadTypeId());

    const auto& fields = sent[1].GetPayload();
    ASSERT_EQ(2u, fields.size());
    EXPECT_EQ(RscType::String, fields[0].GetType());
    EXPECT_STREQ("A subscriber subscribed to unregistered notification name: {}", fields[0].GetChars());
    EXPECT_EQ(RscType::String, fields[1].GetType());
    EXPECT_STREQ("A.B", fields[1].GetChars());
    EXPECT_EQ("X.Y", NmSubscribeToNotRegisteredPayload(sent[0]).GetNotificationName());
    EXPECT_EQ("A.B", NmSubscribeToUnregisteredPayload(sent[1]).GetNotificationName());

    EXPECT_EQ((std::vector<std::string>{"A subscriber subscribed to not registered notification name: X.Y",
                  "A subscriber subscribed to unregistered notification name: A.B"}),
        this->BrokerLog());
}

TEST_F(OwnNotificationsTest, BothReportsLieBelowTheSubsystemPrefix)
{
    BrokerRegistriesStandIn& broker = Broker();
    broker.ownNotifications.Initialize(broker);
    const NotificationNameRepository& names = broker.registrationManager.GetNotificationNames();
    const NotificationNameId prefix = names.GetId("Kiv.System.Nm");
    for (const String& name : {OwnNotifications::SubscribeToNotRegistered, OwnNotifications::SubscribeToUnregistered})
    {
        const std::vector<NotificationNameId> matching = names.GetMatchingIds(names.GetId(name));
        EXPECT_NE(matching.end(), std::find(matching.begin(), matching.end(), prefix)) << name;
    }
}

TEST_F(OwnNotificationsTest, TooLongNameIsRefusedBeforeAnythingIsSentOrLogged)
{
    BrokerRegistriesStandIn& broker = Broker();
    broker.ownNotifications.Initialize(broker);
    EXPECT_EQ("Cannot copy string: argument string length 512 exceeds MaxStringSize 512",
        MessageOf<ArgumentException>(
            [&] { broker.ownNotifications.SendAndLogSubscribeToUnregistered(String(512, 'n')); }));
    EXPECT_TRUE(broker.GetSent().empty());
    EXPECT_TRUE(this->BrokerLog().empty());

    broker.ownNotifications.SendAndLogSubscribeToUnregistered(String(511, 'n'));
    EXPECT_EQ(1u, broker.GetSent().size());
}

TEST_F(OwnNotificationsTest, FailedSendPassesOnBeforeTheLogLine)
{
    BrokerRegistriesStandIn& broker = Broker();
    broker.ownNotifications.Initialize(broker);
    broker.UnregisterNotification(broker.GetNotificationNameId(OwnNotifications::SubscribeToNotRegistered));
    EXPECT_EQ("Invalid parameter value: 'notificationNameId' = '4': The referenced notification "
              "\"Kiv.System.Nm.SubscribeToNotRegisteredNotification\" is not registered. You cannot send a "
              "notification using it.",
        MessageOf<ArgumentException>([&] { broker.ownNotifications.SendAndLogSubscribeToNotRegistered("A"); }));
    EXPECT_TRUE(this->BrokerLog().empty());
}

TEST_F(OwnNotificationsTest, DestructionUnregistersBothNames)
{
    BrokerRegistriesStandIn& broker = Broker();
    {
        OwnNotifications own(BrokerRegistriesStandIn::Logging::GetLog());
        own.Initialize(broker);
    }
    for (const String& name : {OwnNotifications::SubscribeToNotRegistered, OwnNotifications::SubscribeToUnregistered})
    {
        EXPECT_TRUE(broker.GetNotificationRegistration(broker.GetNotificationNameId(name)).IsUnRegistered()) << name;
    }
    // The same parameters register again: a new broker life of the reports.
    broker.ownNotifications.Initialize(broker);
    EXPECT_TRUE(broker.ownNotifications.IsInitialized());
}

// Regression: the broker lets every caller but the first go on while the first
// still registers the two names, so reports read the registrations while they
// are being made; they are now guarded, and each report is either only logged
// or sent whole (ThreadSanitizer watches the rest).
TEST_F(OwnNotificationsTest, ReportsDuringInitialisationAreSafe)
{
    BrokerRegistriesStandIn& broker = Broker();
    std::atomic<bool> go{false};
    std::vector<std::thread> reporters;
    for (int t = 0; t < 3; ++t)
    {
        reporters.emplace_back([&] {
            while (!go.load())
            {
                std::this_thread::yield();
            }
            for (int i = 0; i < 20; ++i)
            {
                broker.ownNotifications.SendAndLogSubscribeToUnregistered("R.S");
            }
        });
    }
    go = true;
    broker.ownNotifications.Initialize(broker);
    for (std::thread& reporter : reporters)
    {
        reporter.join();
    }
    EXPECT_EQ(60u, this->BrokerLog().size());
    for (const Notification& notification : broker.GetSent())
    {
        EXPECT_EQ("R.S", NmSubscribeToUnregisteredPayload(notification).GetNotificationName());
    }
}

} // namespace Kiv::System::Nm::Internal::NotificationBroker::Tests
