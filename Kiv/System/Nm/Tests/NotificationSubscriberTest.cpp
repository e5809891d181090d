#include "Kiv/System/Nm/NotificationSubscriber.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Nm/Tests/NotificationDispatcherTestSupport.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::System::Nm::Tests
{
namespace
{

using Commons::ArgumentException;
using Commons::Tests::MessageOf;
using Handler = NotificationSubscriber::Handler;

// A component with handlers that write into one list.
class Component
{
public:
    void OnFirst(const Notification& n) { this->calls.push_back("first " + std::to_string(n.GetId().GetValue())); }
    void OnSecond(const Notification& n) { this->calls.push_back("second " + std::to_string(n.GetId().GetValue())); }
    void OnThrow(const Notification&) { throw std::runtime_error("handler failed"); }

    static void OnStatic(const Notification& n) { staticCalls.push_back(n.GetId().GetValue()); }

    std::vector<std::string> Take() { return std::exchange(this->calls, {}); }

    std::vector<std::string> calls;
    static inline std::vector<std::uint64_t> staticCalls;
};

// The process's dispatcher over the fake broker services, entered in the
// application domain as the notification manager would.
class NotificationSubscriberTest : public DispatcherTestBase
{
protected:
    void SetUp() override
    {
        DispatcherTestBase::SetUp();
        NotificationDispatcher::CreateInstance(this->MakeEnvironment());
    }

    void TearDown() override
    {
        NotificationDispatcher::DisposeInstance();
        DispatcherTestBase::TearDown();
    }

    static NotificationDispatcher& Dispatcher() { return NotificationDispatcher::GetInstance(); }

    // What the broker's thread hands the dispatcher for a notification of the
    // name: the ids of the name and of each of its parents that it knows.
    void Deliver(std::uint64_t id, const std::string& name)
    {
        std::vector<NotificationNameId> ids;
        for (std::size_t end = name.size(); end != std::string::npos; end = name.rfind('.', end - 1))
        {
            ids.push_back(this->broker->GetNotificationNameId(name.substr(0, end).c_str()));
            if (end == 0)
            {
                break;
            }
        }
        Dispatcher().Dispatch(MakeNotification(id, ids.front().GetValue()), ids);
    }

    Component component;
};

TEST_F(NotificationSubscriberTest, RelaxedSubscriptionToAnUnregisteredNameIsMadeAtOnceAndChildrenArrive)
{
    NotificationSubscriber subscriber("Test.Nm");
    subscriber.NotificationReceived.Add(Handler(&this->component, &Component::OnFirst));

    EXPECT_TRUE(subscriber.IsInitialized());
    EXPECT_EQ("Test.Nm", subscriber.GetNotificationName());
    EXPECT_EQ(this->broker->GetNotificationNameId("Test.Nm"), subscriber.GetNotificationNameId());
    EXPECT_TRUE(this->broker->GetNotificationRegistration(subscriber.GetNotificationNameId()).IsSubscribed());

    this->Deliver(1, "Test.Nm");
    this->Deliver(2, "Test.Nm.Ping.Deeper");
    this->Deliver(3, "Test.Other");
    EXPECT_EQ((std::vector<std::string>{"first 1", "first 2"}), this->component.Take());

    // With a receiver given, the subscription is made the same way.
    NotificationSubscriber viaReceiver("Test.Nm.Ping", Dispatcher());
    viaReceiver.NotificationReceived.Add(Handler(&this->component, &Component::OnSecond));
    EXPECT_TRUE(viaReceiver.IsInitialized());
    this->Deliver(4, "Test.Nm.Ping");
    EXPECT_EQ((std::vector<std::string>{"first 4", "second 4"}), this->component.Take());
}

TEST_F(NotificationSubscriberTest, CheckedBrokerRefusesAnUnknownNameAndNothingIsSubscribed)
{
    this->broker->SetChecked();
    EXPECT_EQ("Invalid parameter value: 'notificationName' = 'Test.Unknown': The supplied notification name is unknown.",
        MessageOf<ArgumentException>([] { NotificationSubscriber subscriber("Test.Unknown"); }));
    EXPECT_TRUE(this->broker->GetDispatches().empty());
}

TEST_F(NotificationSubscriberTest, HandlersRunMostRecentFirstAndLambdasAreRefused)
{
    NotificationSubscriber subscriber("Test.Nm");
    subscriber.NotificationReceived.Add(Handler(&this->component, &Component::OnFirst));
    subscriber.NotificationReceived.Add(Handler(&this->component, &Component::OnSecond));
    subscriber.NotificationReceived.Add(Handler(&Component::OnStatic));
    EXPECT_EQ("Lambda delegates are not supported by events.",
        MessageOf([&] { subscriber.NotificationReceived.Add(Handler([](const Notification&) {})); }));

    Component::staticCalls.clear();
    this->Deliver(7, "Test.Nm");
    EXPECT_EQ(std::vector<std::uint64_t>{7}, Component::staticCalls);
    EXPECT_EQ((std::vector<std::string>{"second 7", "first 7"}), this->component.Take());

    // A throwing handler ends this subscriber's call; the dispatcher reports it.
    subscriber.NotificationReceived.Add(Handler(&this->component, &Component::OnThrow));
    NotificationSubscriber other("Test.Nm");
    other.NotificationReceived.Add(Handler(&this->component, &Component::OnFirst));
    this->Deliver(8, "Test.Nm");
    EXPECT_EQ(std::vector<std::string>{"first 8"}, this->component.Take());
    EXPECT_EQ(std::vector<std::string>{"Caught an exception during dispatching notification 'Test.Nm': handler failed"},
        this->broker->GetSentTexts(Dispatcher().GetExceptionNotificationId()));
}

TEST_F(NotificationSubscriberTest, DisposeEndsTheSubscriptionOnceAndInitializeSubscribesAgain)
{
    NotificationSubscriber subscriber("Test.Nm");
    subscriber.NotificationReceived.Add(Handler(&this->component, &Component::OnFirst));
    const NotificationNameId id = subscriber.GetNotificationNameId();

    subscriber.Dispose();
    EXPECT_FALSE(subscriber.IsInitialized());
    EXPECT_TRUE(this->broker->GetDispatches().empty());
    EXPECT_NO_THROW(subscriber.Dispose());
    this->Deliver(1, "Test.Nm");
    EXPECT_TRUE(this->component.Take().empty());

    subscriber.Initialize();
    EXPECT_TRUE(subscriber.IsInitialized());
    EXPECT_EQ(id, subscriber.GetNotificationNameId());
    this->Deliver(2, "Test.Nm");
    EXPECT_EQ(std::vector<std::string>{"first 2"}, this->component.Take());
}

TEST_F(NotificationSubscriberTest, MovingIntoAVectorHandsTheSubscriptionOn)
{
    std::vector<NotificationSubscriber> subscribers;
    {
        NotificationSubscriber subscriber("Test.Nm");
        subscriber.NotificationReceived.Add(Handler(&this->component, &Component::OnFirst));
        subscribers.push_back(std::move(subscriber));
        EXPECT_FALSE(subscriber.IsInitialized());
        EXPECT_TRUE(subscriber.NotificationReceived.IsEmpty());
    }
    // Growing the vector moves the element again.
    subscribers.emplace_back("Test.Other");
    subscribers.emplace_back("Test.Third");

    EXPECT_TRUE(subscribers[0].IsInitialized());
    EXPECT_EQ("Test.Nm", subscribers[0].GetNotificationName());
    this->Deliver(1, "Test.Nm");
    EXPECT_EQ(std::vector<std::string>{"first 1"}, this->component.Take());
}

TEST_F(NotificationSubscriberTest, MoveAssignmentEndsTheTargetsSubscriptionAndContinuesTheSources)
{
    NotificationSubscriber target("Test.A");
    target.NotificationReceived.Add(Handler(&this->component, &Component::OnFirst));
    NotificationSubscriber source("Test.B");
    source.NotificationReceived.Add(Handler(&this->component, &Component::OnSecond));
    const NotificationNameId b = source.GetNotificationNameId();

    target = std::move(source);

    EXPECT_EQ("Test.B", target.GetNotificationName());
    EXPECT_EQ(b, target.GetNotificationNameId());
    EXPECT_FALSE(source.IsInitialized());
    this->Deliver(1, "Test.A");
    this->Deliver(2, "Test.B");
    EXPECT_EQ(std::vector<std::string>{"second 2"}, this->component.Take());
    const std::uint16_t dispatcherId = Dispatcher().GetDispatcherId().GetValue();
    EXPECT_EQ(std::set<BrokerServicesFake::Dispatch>({{b.GetValue(), dispatcherId}}), this->broker->GetDispatches());
}

// Pins: handing a subscription to the subscriber itself ended it while the
// dispatcher could still hold the entry, which the destructor then left behind.
TEST_F(NotificationSubscriberTest, SelfMoveAndSelfTransferChangeNothing)
{
    NotificationSubscriber subscriber("Test.Nm");
    subscriber.NotificationReceived.Add(Handler(&this->component, &Component::OnFirst));
    NotificationSubscriber& alias = subscriber;

    subscriber = std::move(alias);
    subscriber.TranferSubscriptionFrom(subscriber);

    EXPECT_TRUE(subscriber.IsInitialized());
    this->Deliver(1, "Test.Nm");
    EXPECT_EQ(std::vector<std::string>{"first 1"}, this->component.Take());
}

TEST_F(NotificationSubscriberTest, DisposeWithoutADispatcherLogsAndStaysInitialized)
{
    NotificationSubscriber subscriber("Test.Nm");
    const NotificationNameId id = subscriber.GetNotificationNameId();
    NotificationDispatcher::DisposeInstance();

    EXPECT_NO_THROW(subscriber.Dispose());
    EXPECT_TRUE(subscriber.IsInitialized());
    const std::string loggerName =
        Commons::Diagnostics::Logging::Loggable<NotificationSubscriber>::GetLoggerName().c_str();
    std::vector<std::string> errors;
    for (const auto& entry : this->recorder->GetEntries())
    {
        if (entry.loggerName == loggerName && entry.levelName == "ERROR")
        {
            errors.push_back(entry.message);
        }
    }
    ASSERT_EQ(1u, errors.size());
    const std::string expected = fmt::format("Caught exception while unsubscribing from notificationName=Test.Nm id={} this={}: ",
        id.GetValue(), static_cast<const void*>(&subscriber));
    EXPECT_EQ(expected, errors[0].substr(0, expected.size()));
    EXPECT_NE(std::string::npos, errors[0].find("was not created yet!")) << errors[0];
}

} // namespace
} // namespace Kiv::System::Nm::Tests
