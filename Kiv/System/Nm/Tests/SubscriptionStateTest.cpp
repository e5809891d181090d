#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/OwnNotifications.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/StateHolder.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/SubscriptionState.hpp"
#include "Kiv/System/Nm/NmSubscribeToNotRegisteredPayload.hpp"
#include "Kiv/System/Nm/NmSubscribeToUnregisteredPayload.hpp"
#include "Kiv/System/Nm/Tests/BrokerRegistriesStandIn.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::System::Nm::Internal::NotificationBroker::Tests
{

using Commons::ArgumentException;
using Commons::Tests::MessageOf;
using Status = NotificationRegistrationStatus;

namespace
{

const PayloadTypeId payload1(1);
const std::string notRegisteredReport = "A subscriber subscribed to not registered notification name: ";
const std::string unregisteredReport = "A subscriber subscribed to unregistered notification name: ";

// The broker's registries with its own notifications registered, and both
// states over them.
class SubscriptionStateTest : public BrokerRegistriesTest
{
protected:
    void SetUp() override
    {
        BrokerRegistriesTest::SetUp();
        BrokerRegistriesStandIn& broker = Broker();
        broker.ownNotifications.Initialize(broker);
        this->relaxed = SubscriptionState::Relaxed(broker.registrationManager, broker.ownNotifications);
        this->checked = SubscriptionState::Checked(broker.registrationManager, broker.ownNotifications);
    }

    void TearDown() override
    {
        this->relaxed.reset();
        this->checked.reset();
        BrokerRegistriesTest::TearDown();
    }

    // A subscription as it reaches the broker: the name id first, then the
    // check before the dispatch is registered.
    static NotificationNameId Subscribe(SubscriptionState& state, const String& name)
    {
        const NotificationNameId id = state.GetNotificationNameId(name);
        state.EnsureRegisteredNotificationNameId(id);
        return id;
    }

    static NotificationRegistrationManager& Manager()
    {
        return Broker().registrationManager;
    }

    // What the broker does on entering checked mode, first pass.
    static void WarningPass()
    {
        Manager().WarnAboutSubscriptionsToNotRegistered(Broker().ownNotifications);
    }

    // The names carried by the reports that were sent.
    static std::vector<std::string> SentReports()
    {
        std::vector<std::string> reports;
        BrokerRegistriesStandIn& broker = Broker();
        const NotificationNameId notRegistered =
            broker.GetNotificationNameId(OwnNotifications::SubscribeToNotRegistered);
        for (const Notification& notification : broker.GetSent())
        {
            if (notification.GetNotificationNameId() == notRegistered)
            {
                reports.push_back("not registered " +
                                  std::string(NmSubscribeToNotRegisteredPayload(notification).GetNotificationName()));
            }
            else
            {
                reports.push_back("unregistered " +
                                  std::string(NmSubscribeToUnregisteredPayload(notification).GetNotificationName()));
            }
        }
        return reports;
    }

    std::unique_ptr<SubscriptionState> relaxed;
    std::unique_ptr<SubscriptionState> checked;
};

} // namespace

TEST_F(SubscriptionStateTest, ModesTellWhetherTheyCheck)
{
    EXPECT_FALSE(this->relaxed->IsChecked());
    EXPECT_TRUE(this->checked->IsChecked());
}

TEST_F(SubscriptionStateTest, RelaxedSubscriptionToAnUnknownNameIsRemembered)
{
    const NotificationNameId id = Subscribe(*this->relaxed, "X.Y");
    EXPECT_TRUE(Manager().GetNotificationNames().Contains(String("X")));
    EXPECT_EQ(id, Manager().GetNotificationNameId("X.Y"));
    EXPECT_EQ(Status::Subscribed, Manager().GetNotifications().GetStatus(id));
    // Twice is fine: the record exists already.
    EXPECT_EQ(id, Subscribe(*this->relaxed, "X.Y"));
    EXPECT_TRUE(Broker().GetSent().empty());
    EXPECT_TRUE(this->BrokerLog().empty());
}

TEST_F(SubscriptionStateTest, RelaxedSubscriptionLaterRegisteredReportsNothingWhenChecked)
{
    const NotificationNameId id = Subscribe(*this->relaxed, "X.Y");
    EXPECT_EQ(id, Manager().RegisterNotification("X.Y", "Sender", Severity::Info, payload1));
    EXPECT_EQ(Status::Registered, Manager().GetNotifications().GetStatus(id));
    WarningPass();
    EXPECT_TRUE(Broker().GetSent().empty());
    EXPECT_EQ(id, Subscribe(*this->checked, "X.Y"));
}

TEST_F(SubscriptionStateTest, RelaxedSubscriptionToAPrefixIsDroppedSilentlyWhenChecked)
{
    Manager().RegisterNotification("X.Z", "Sender", Severity::Info, payload1);
    const NotificationNameId prefix = Subscribe(*this->relaxed, "X");
    EXPECT_EQ(Status::Subscribed, Manager().GetNotifications().GetStatus(prefix));
    WarningPass();
    EXPECT_FALSE(Manager().GetNotifications().Contains(prefix));
    EXPECT_TRUE(Broker().GetSent().empty());
    EXPECT_EQ(prefix, Subscribe(*this->checked, "X"));
    EXPECT_FALSE(Manager().GetNotifications().Contains(prefix));
}

// The relaxed and checked subscription messages, exactly as subscribers see
// them, with the reports sent and logged before each refusal.
TEST_F(SubscriptionStateTest, CheckedSubscriptionMessages)
{
    Subscribe(*this->relaxed, "X.Y");
    WarningPass();
    EXPECT_EQ(std::vector<std::string>{"not registered X.Y"}, SentReports());
    EXPECT_EQ(std::vector<std::string>{notRegisteredReport + "X.Y"}, this->BrokerLog());

    const NotificationNameId gone = Manager().RegisterNotification("U.V", "Sender", Severity::Info, payload1);
    Manager().UnregisterNotification(gone);

    struct Case
    {
        const char* name;
        std::string message;
        std::vector<std::string> reportsAfter;
    };
    const std::vector<Case> cases = {
        {"X.Y", "Invalid parameter value: 'notificationName' = 'X.Y': Cannot subscribe to not registered notification.",
            {"not registered X.Y", "not registered X.Y"}},
        {"U.V", "Invalid parameter value: 'notificationName' = 'U.V': Cannot subscribe to unregistered notification.",
            {"not registered X.Y", "not registered X.Y", "unregistered U.V"}},
        {"Q.R", "Invalid parameter value: 'notificationName' = 'Q.R': The supplied notification name is unknown.",
            {"not registered X.Y", "not registered X.Y", "unregistered U.V"}},
        {"Q.", "Invalid parameter value: 'notificationName' = 'Q.': The supplied notification name is invalid.",
            {"not registered X.Y", "not registered X.Y", "unregistered U.V"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.message, MessageOf<ArgumentException>([&] { Subscribe(*this->checked, c.name); }));
        EXPECT_EQ(c.reportsAfter, SentReports());
    }
    EXPECT_EQ((std::vector<std::string>{notRegisteredReport + "X.Y", notRegisteredReport + "X.Y",
                  unregisteredReport + "U.V"}),
        this->BrokerLog());
    EXPECT_FALSE(Manager().GetNotificationNames().Contains(String("Q")));
}

TEST_F(SubscriptionStateTest, RelaxedSubscriptionToAnUnregisteredNameSucceedsSilently)
{
    const NotificationNameId gone = Manager().RegisterNotification("U.V", "Sender", Severity::Info, payload1);
    Manager().UnregisterNotification(gone);
    EXPECT_EQ(gone, Subscribe(*this->relaxed, "U.V"));
    EXPECT_EQ(Status::Unregistered, Manager().GetNotifications().GetStatus(gone));
    EXPECT_TRUE(Broker().GetSent().empty());
    EXPECT_TRUE(this->BrokerLog().empty());
}

TEST_F(SubscriptionStateTest, InvalidNamesAndIdsFailInBothModes)
{
    for (SubscriptionState* state : {this->relaxed.get(), this->checked.get()})
    {
        SCOPED_TRACE(state->IsChecked() ? "checked" : "relaxed");
        const std::vector<std::pair<std::function<void()>, std::string>> cases = {
            {[&] { state->GetNotificationNameId(""); },
                "Invalid parameter value: 'notificationName' = '': The supplied notification name is invalid."},
            {[&] { state->GetNotificationNameId("A."); },
                "Invalid parameter value: 'notificationName' = 'A.': The supplied notification name is invalid."},
            {[&] { state->EnsureRegisteredNotificationNameId(NotificationNameId(0)); },
                "Invalid parameter value: 'notificationNameId' = '0': The supplied notification name id is "
                "invalid."},
        };
        for (const auto& [call, message] : cases)
        {
            EXPECT_EQ(message, MessageOf<ArgumentException>(call));
        }
    }
    EXPECT_EQ("Invalid parameter value: 'notificationNameId' = '999': The supplied notification name id is unknown.",
        MessageOf<ArgumentException>(
            [&] { this->relaxed->EnsureRegisteredNotificationNameId(NotificationNameId(999)); }));
}

TEST_F(SubscriptionStateTest, CheckedSubscriptionToAPrefixOfRegisteredNamesPasses)
{
    Manager().RegisterNotification("P.Q.R", "Sender", Severity::Info, payload1);
    EXPECT_EQ(Manager().GetNotificationNameId("P.Q"), Subscribe(*this->checked, "P.Q"));
    EXPECT_FALSE(Manager().GetNotifications().Contains(Manager().GetNotificationNameId("P.Q")));
}

// Regression: a relaxed subscription to a name with nothing below it stayed a
// Subscribed record once checking began, and when a sender later registered a
// name below it every checked subscription to that prefix was refused for good.
TEST_F(SubscriptionStateTest, PrefixThatGainsRegisteredNamesAfterCheckingBeganCanBeSubscribed)
{
    const NotificationNameId prefix = Subscribe(*this->relaxed, "T.N");
    WarningPass();
    EXPECT_EQ(std::vector<std::string>{"not registered T.N"}, SentReports());
    EXPECT_EQ("Invalid parameter value: 'notificationName' = 'T.N': Cannot subscribe to not registered notification.",
        MessageOf<ArgumentException>([&] { Subscribe(*this->checked, "T.N"); }));

    Manager().RegisterNotification("T.N.Ping", "Sender", Severity::Info, payload1);
    EXPECT_EQ(prefix, Subscribe(*this->checked, "T.N"));
    EXPECT_FALSE(Manager().GetNotifications().Contains(prefix));
    EXPECT_EQ(prefix, Subscribe(*this->checked, "T.N"));
    // The refused attempt reported once; the accepted ones report nothing.
    EXPECT_EQ((std::vector<std::string>{"not registered T.N", "not registered T.N"}), SentReports());
}

// Regression: the broker read its state, released the holder's mutex and then
// called the state, while a switch of mode destroyed it (use after free).
// Subscribers keep working through states that another thread keeps
// replacing; AddressSanitizer and ThreadSanitizer watch the calls.
TEST_F(SubscriptionStateTest, SubscriptionsRunSafelyWhileTheModeSwitches)
{
    BrokerRegistriesStandIn& broker = Broker();
    Manager().RegisterNotification("S.T", "Sender", Severity::Info, payload1);
    StateHolder<SubscriptionState> holder(
        SubscriptionState::Relaxed(broker.registrationManager, broker.ownNotifications));
    std::atomic<bool> stop{false};
    std::atomic<int> calls{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> subscribers;
    for (int t = 0; t < 3; ++t)
    {
        subscribers.emplace_back([&] {
            while (!stop.load())
            {
                try
                {
                    const std::shared_ptr<SubscriptionState> state = holder.Get();
                    const NotificationNameId id = state->GetNotificationNameId("S.T");
                    state->EnsureRegisteredNotificationNameId(id);
                }
                catch (const Kiv::Exception&)
                {
                    failures.fetch_add(1);
                }
                calls.fetch_add(1);
            }
        });
    }
    // Switches go on until the subscribers have called through many of them.
    for (int i = 0; i < 1000 || (calls.load() < 3000 && i < 1000000); ++i)
    {
        if (i % 2 == 0)
        {
            holder.Replace(SubscriptionState::Checked(broker.registrationManager, broker.ownNotifications));
        }
        else
        {
            holder.Replace(SubscriptionState::Relaxed(broker.registrationManager, broker.ownNotifications));
        }
    }
    stop = true;
    for (std::thread& subscriber : subscribers)
    {
        subscriber.join();
    }
    EXPECT_EQ(0, failures.load());
    EXPECT_GE(calls.load(), 3000);
}

} // namespace Kiv::System::Nm::Internal::NotificationBroker::Tests
