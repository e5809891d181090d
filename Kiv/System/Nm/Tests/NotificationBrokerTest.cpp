#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationBroker.hpp"

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Nm/INotificationManagerInfo.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/OwnNotifications.hpp"
#include "Kiv/System/Nm/Tests/BrokerTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::System::Nm::Tests
{
namespace
{

using Commons::ArgumentException;
using Commons::Tests::MessageOf;
using Internal::NotificationBroker::NotificationBroker;
using Internal::NotificationBroker::NotificationDispatcherManager;
using Internal::NotificationBroker::OwnNotifications;
using Rsc::Services::RscVariant;
using Clock = std::chrono::steady_clock;

// The process's information interface, as the payload classes look it up:
// here the broker under test.
class BrokerInfo : public INotificationManagerInfo
{
public:
    explicit BrokerInfo(NotificationBroker& broker) : broker(broker) {}

    String GetNotificationName(NotificationNameId id) const override { return broker.GetNotificationName(id); }
    NotificationNameId GetNotificationNameId(const String& name) override { return broker.GetNotificationNameId(name); }
    std::vector<NotificationNameId> GetNotificationNameIdsByStatus(NotificationRegistrationStatus status) const override
    {
        return broker.GetNotificationNameIdsByStatus(status);
    }
    std::vector<NotificationNameId> GetAllKnownNotificationNameIds() const override
    {
        return broker.GetAllKnownNotificationNameIds();
    }
    NotificationRegistrationInfo GetNotificationRegistration(NotificationNameId id) const override
    {
        return broker.GetNotificationRegistration(id);
    }
    PayloadTypeId GetPayloadTypeId(const String& name) override { return broker.GetPayloadTypeId(name); }
    String GetPayloadTypeName(PayloadTypeId id) const override { return broker.GetPayloadTypeName(id); }
    std::uint64_t GetNumberOfSubmittedNotifications() const override
    {
        return broker.GetNumberOfSubmittedNotifications();
    }

private:
    NotificationBroker& broker;
};

// A payload of the format string and one text.
class TextPayload : public IPayload
{
public:
    TextPayload(PayloadTypeId id, const char* text) : id(id), fields{RscVariant<512>("Text: {}"), RscVariant<512>(text)}
    {
    }

    PayloadTypeId GetId() const override { return this->id; }
    String GetName() const override { return "Test.TextPayload"; }
    const std::vector<RscVariant<512>>& GetAsRawPayloadType() const override { return this->fields; }
    String ToString() const override { return "Text"; }

private:
    PayloadTypeId id;
    std::vector<RscVariant<512>> fields;
};

// A broker whose dispatchers are in-process services found by process name.
class NotificationBrokerTest : public Commons::Diagnostics::Logging::Tests::LoggingTest
{
protected:
    void TearDown() override
    {
        this->DestroyBroker();
        LoggingTest::TearDown();
    }

    NotificationBroker& CreateBroker(std::uint32_t queueLength)
    {
        this->broker = std::make_unique<NotificationBroker>(queueLength, this->Resolver());
        Kiv::AppDomainSingleton<INotificationManagerInfo>::CreateInstance<BrokerInfo>(*this->broker);
        return *this->broker;
    }

    void DestroyBroker()
    {
        Kiv::AppDomainSingleton<INotificationManagerInfo>::DisposeInstance();
        this->broker.reset();
    }

    NotificationDispatcherManager::DispatcherServiceResolver Resolver()
    {
        return [this](const String& name) -> NotificationDispatcherManager::DispatcherServicePtr {
            const auto found = this->services.find(name.c_str());
            return found == this->services.end() ? nullptr : found->second;
        };
    }

    // A process with its dispatcher service, registered at the broker.
    template <class TService = CollectingDispatcherService, class... Args>
    std::pair<NotificationDispatcherId, std::shared_ptr<TService>> AddProcess(const char* name, Args&&... args)
    {
        auto service = std::make_shared<TService>(std::forward<Args>(args)...);
        this->services[name] = service;
        return {this->broker->RegisterDispatcher(name), service};
    }

    NotificationNameId Register(const char* name, Severity severity = Severity::Info)
    {
        return this->broker->RegisterNotification(
            name, "Test Sender", severity, this->broker->GetPayloadTypeId("Test.TextPayload"));
    }

    // As a process subscribes: the name's id, then the dispatch of it.
    void Subscribe(NotificationDispatcherId dispatcherId, const char* name)
    {
        this->broker->RegisterNotificationDispatch(this->broker->GetNotificationNameId(name), dispatcherId);
    }

    NotificationId Send(NotificationNameId name, const char* text = "hello")
    {
        return this->broker->SendNotification(
            name, DateTime::GetUtcNow(), std::vector<RscVariant<512>>{RscVariant<512>("Text: {}"), RscVariant<512>(text)});
    }

    std::vector<std::string> Warnings() const
    {
        return MessagesAt(*this->recorder, "WARN");
    }

    std::vector<std::string> Errors() const
    {
        return MessagesAt(*this->recorder, "ERROR");
    }

    std::map<std::string, std::shared_ptr<Services::Internal::INotificationDispatcherService>> services;
    std::unique_ptr<NotificationBroker> broker;
};

} // namespace

// Pins that a send refused by the full queue is counted and logged (rate
// limited) instead of vanishing, while the sender still just gets 0.
TEST_F(NotificationBrokerTest, QueueLengthOneSecondSendReturnsZeroAndTheDropIsCounted)
{
    CreateBroker(1);
    const NotificationNameId ping = this->Register("Test.Nm.Ping");
    const auto [dispatcherId, receiver] = this->AddProcess("ProcA");
    this->Subscribe(dispatcherId, "Test.Nm.Ping");

    EXPECT_EQ(NotificationId(1), this->Send(ping));
    EXPECT_EQ(NotificationId(), this->Send(ping));
    EXPECT_EQ(NotificationId(), this->Send(ping));
    EXPECT_EQ(2u, this->broker->GetNumberOfDroppedNotifications());
    EXPECT_EQ(1u, this->broker->GetNumberOfSubmittedNotifications());
    const std::string report = "Notification queue full (queue length 1): ";
    EXPECT_EQ((std::vector<std::string>{report + "1 notification(s) dropped since the last report, 1 in all; the last "
                                                 "had id 2 and notification name id " +
                                        std::to_string(ping.GetValue())}),
        this->Warnings());

    this->broker->StartDispatching();
    ASSERT_TRUE(receiver->WaitForDeliveries(1));
    // The refused sends consumed their ids.
    EXPECT_EQ(NotificationId(4), this->Send(ping));
    ASSERT_TRUE(receiver->WaitForDeliveries(2));
    EXPECT_EQ((std::vector<std::uint64_t>{1, 4}), receiver->GetNotificationIds());

    this->DestroyBroker();
    const std::vector<std::string> warnings = this->Warnings();
    EXPECT_EQ(1u, CountStartingWith(warnings, report + "1 notification(s) dropped since the last report, 2 in all"));
}

TEST_F(NotificationBrokerTest, PingReachesEachPrefixSubscriberOnce)
{
    CreateBroker(16);
    const NotificationNameId ping = this->Register("Test.Nm.Ping", Severity::Warning);
    const NotificationNameId prefix = this->broker->GetNotificationNameId("Test.Nm");
    const auto [a, atA] = this->AddProcess("ProcA");
    const auto [b, atB] = this->AddProcess("ProcB");
    const auto [c, atC] = this->AddProcess("ProcC");
    this->Subscribe(a, "Test.Nm");
    this->Subscribe(b, "Test.Other");
    this->Subscribe(c, "Test.Nm");
    this->Subscribe(c, "Test.Nm.Ping");
    this->Subscribe(c, "Test.Nm"); // a second subscription of a process changes nothing
    this->broker->StartDispatching();

    const NotificationId sent = this->Send(ping, "pong");
    ASSERT_TRUE(sent.IsValid());
    ASSERT_TRUE(atA->WaitForDeliveries(1));
    ASSERT_TRUE(atC->WaitForDeliveries(1));
    this->DestroyBroker(); // distributes anything still queued

    ASSERT_EQ(1u, atA->GetDeliveries().size());
    ASSERT_EQ(1u, atC->GetDeliveries().size());
    EXPECT_TRUE(atB->GetDeliveries().empty());
    EXPECT_EQ((std::vector<std::uint32_t>{prefix.GetValue()}), atA->GetDeliveries()[0].notificationNameIds);
    EXPECT_EQ((std::vector<std::uint32_t>{prefix.GetValue(), ping.GetValue()}),
        atC->GetDeliveries()[0].notificationNameIds);
    for (const auto& delivery : {atA->GetDeliveries()[0], atC->GetDeliveries()[0]})
    {
        const Notification& n = delivery.notification;
        EXPECT_EQ(sent, n.GetId());
        EXPECT_EQ(ping, n.GetNotificationNameId());
        EXPECT_EQ(Severity::Warning, n.GetSeverity());
        ASSERT_EQ(2u, n.GetPayload().size());
        EXPECT_STREQ("pong", n.GetPayload()[1].GetChars());
    }
}

TEST_F(NotificationBrokerTest, HundredNotificationsArriveInSendOrder)
{
    CreateBroker(128);
    const NotificationNameId ping = this->Register("Test.Nm.Ping");
    const auto [dispatcherId, receiver] = this->AddProcess("ProcA");
    this->Subscribe(dispatcherId, "Test.Nm");
    this->broker->StartDispatching();
    std::vector<std::uint64_t> sent;
    for (int i = 0; i < 100; ++i)
    {
        const NotificationId id = this->Send(ping);
        ASSERT_TRUE(id.IsValid());
        sent.push_back(id.GetValue());
    }
    ASSERT_TRUE(receiver->WaitForDeliveries(100));
    EXPECT_EQ(sent, receiver->GetNotificationIds());
}

// Pins that a failing dispatcher (lower id, so called first) does not keep a
// notification from the dispatchers after it.
TEST_F(NotificationBrokerTest, FailingDispatcherDoesNotStopTheOthers)
{
    CreateBroker(16);
    const NotificationNameId ping = this->Register("Test.Nm.Ping");
    const auto [bad, failing] =
        this->AddProcess<FailingDispatcherService>("Bad", FailingDispatcherService::Failure::SystemException);
    const auto [good, receiver] = this->AddProcess("Good");
    ASSERT_LT(bad, good);
    this->Subscribe(bad, "Test.Nm.Ping");
    this->Subscribe(good, "Test.Nm.Ping");
    this->broker->StartDispatching();
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(this->Send(ping).IsValid());
    }
    ASSERT_TRUE(receiver->WaitForDeliveries(3));
    this->DestroyBroker();
    EXPECT_EQ(3, failing->calls.load());
    EXPECT_EQ(3u, CountStartingWith(this->Errors(), "Caught exception during notification dispatch: "));
}

// Pins that an unregistered dispatcher leaves no entry that would fail every
// later matching notification.
TEST_F(NotificationBrokerTest, UnregisteredDispatcherLeavesNothingBehind)
{
    CreateBroker(16);
    const NotificationNameId ping = this->Register("Test.Nm.Ping");
    const auto [first, atFirst] = this->AddProcess("ProcA");
    const auto [second, atSecond] = this->AddProcess("ProcB");
    this->Subscribe(first, "Test.Nm.Ping");
    this->Subscribe(second, "Test.Nm");
    this->broker->UnregisterDispatcher(first);
    EXPECT_FALSE(this->broker->ContainsNotificationDispatch(ping, first));
    this->broker->StartDispatching();
    ASSERT_TRUE(this->Send(ping).IsValid());
    ASSERT_TRUE(atSecond->WaitForDeliveries(1));
    this->DestroyBroker();
    EXPECT_TRUE(atFirst->GetDeliveries().empty());
    EXPECT_TRUE(this->Errors().empty());
}

// Pins that the broker goes down in bounded time with a full queue and a
// broker thread that never started.
TEST_F(NotificationBrokerTest, DestructionWithFullQueueAndNoDispatchingIsBounded)
{
    CreateBroker(1000);
    const NotificationNameId ping = this->Register("Test.Nm.Ping");
    const auto [dispatcherId, receiver] = this->AddProcess("ProcA");
    this->Subscribe(dispatcherId, "Test.Nm");
    std::uint32_t accepted = 0;
    while (this->Send(ping).IsValid())
    {
        ++accepted;
    }
    EXPECT_EQ(1000u, accepted);
    const Clock::time_point start = Clock::now();
    this->DestroyBroker();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    EXPECT_TRUE(receiver->GetDeliveries().empty());
    EXPECT_EQ(1u, CountStartingWith(this->Warnings(),
                      "NotificationBrokerThread: discarded 1000 queued notification(s) at the stop: dispatching was "
                      "never started"));
}

TEST_F(NotificationBrokerTest, SendChecksTheRegistrationAndTakesItsSeverityAndPayloadType)
{
    CreateBroker(16);
    const NotificationNameId ping = this->Register("Test.Nm.Ping", Severity::Error);
    const NotificationNameId gone = this->Register("Test.Nm.Gone");
    this->broker->UnregisterNotification(gone);
    const PayloadTypeId payloadTypeId = this->broker->GetPayloadTypeId("Test.TextPayload");
    struct Case
    {
        std::function<void()> call;
        std::string expected;
    };
    const std::vector<Case> cases{
        {[&] { this->broker->RegisterNotification("A.B", "S", Severity::Info, PayloadTypeId()); },
            "Invalid parameter value: 'payloadTypeId' = '0': The supplied payload type id is invalid."},
        {[&] { this->broker->RegisterNotification("A.B", "S", Severity::Info, PayloadTypeId(999)); },
            "Invalid parameter value: 'payloadTypeId' = '999': The supplied payload type id is unknown."},
        {[&] { this->Send(gone); },
            "Invalid parameter value: 'notificationNameId' = '" + std::to_string(gone.GetValue()) +
                "': The referenced notification \"Test.Nm.Gone\" is not registered. You cannot send a "
                "notification using it."},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, MessageOf<ArgumentException>(c.call));
    }

    // Nothing was consumed by the refused calls.
    const auto [dispatcherId, receiver] = this->AddProcess("ProcA");
    this->Subscribe(dispatcherId, "Test.Nm.Ping");
    this->broker->StartDispatching();
    EXPECT_EQ(NotificationId(1), this->Send(ping));
    // Through a payload: the same notification as with its raw fields.
    EXPECT_EQ(NotificationId(2),
        this->broker->SendNotification(ping, DateTime::GetUtcNow(), TextPayload(payloadTypeId, "hello")));
    ASSERT_TRUE(receiver->WaitForDeliveries(2));
    for (const auto& delivery : receiver->GetDeliveries())
    {
        EXPECT_EQ(Severity::Error, delivery.notification.GetSeverity());
        EXPECT_EQ(payloadTypeId, delivery.notification.GetPayloadTypeId());
        ASSERT_EQ(2u, delivery.notification.GetPayload().size());
        EXPECT_STREQ("Text: {}", delivery.notification.GetPayload()[0].GetChars());
        EXPECT_STREQ("hello", delivery.notification.GetPayload()[1].GetChars());
    }
}

TEST_F(NotificationBrokerTest, FirstCallRegistersTheOwnNotificationsOnce)
{
    CreateBroker(16);
    // The own payload types take the first ids.
    EXPECT_EQ(PayloadTypeId(3), this->broker->GetPayloadTypeId("Test.TextPayload"));
    const std::vector<NotificationNameId> registered =
        this->broker->GetNotificationNameIdsByStatus(NotificationRegistrationStatus::Registered);
    std::vector<std::string> names;
    for (const NotificationNameId id : registered)
    {
        names.push_back(this->broker->GetNotificationName(id).c_str());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{OwnNotifications::SubscribeToNotRegistered.c_str(),
                  OwnNotifications::SubscribeToUnregistered.c_str()}),
        names);
    EXPECT_EQ(Severity::Warning,
        this->broker->GetNotificationRegistration(this->broker->GetNotificationNameId(OwnNotifications::SubscribeToNotRegistered))
            .GetSeverity());
    EXPECT_EQ(registered, this->broker->GetNotificationNameIdsByStatus(NotificationRegistrationStatus::Registered));
}

TEST_F(NotificationBrokerTest, SubscriptionsBecomeCheckedWhenDispatchingStarts)
{
    CreateBroker(16);
    const auto [dispatcherId, receiver] = this->AddProcess("ProcA");
    EXPECT_FALSE(this->broker->IsSubscriptionStateChecked());
    this->Subscribe(dispatcherId, "Never.Registered");
    this->broker->StartDispatching();
    EXPECT_TRUE(this->broker->IsSubscriptionStateChecked());
    EXPECT_EQ(1u, CountStartingWith(this->Warnings(),
                      "A subscriber subscribed to not registered notification name: Never.Registered"));
    EXPECT_EQ("Invalid parameter value: 'notificationName' = 'Unknown.Name': The supplied notification name is unknown.",
        MessageOf<ArgumentException>([&] { this->broker->GetNotificationNameId("Unknown.Name"); }));
    this->broker->SetSubscriptionStateRelaxed();
    EXPECT_FALSE(this->broker->IsSubscriptionStateChecked());
    EXPECT_NO_THROW(this->Subscribe(dispatcherId, "Unknown.Name"));
}

// Senders, subscription changes and state switches on several threads while
// the broker thread distributes: each sender's notifications arrive in its
// order, none is lost, and the run is clean under ThreadSanitizer.
TEST_F(NotificationBrokerTest, ConcurrentSendersSubscriptionsAndStateSwitches)
{
    CreateBroker(4096);
    const NotificationNameId ping = this->Register("Test.Nm.Ping");
    const auto [dispatcherId, receiver] = this->AddProcess("ProcA");
    const auto [otherId, other] = this->AddProcess("ProcB");
    this->Subscribe(dispatcherId, "Test.Nm");
    this->broker->StartDispatching();

    constexpr int senderCount = 4;
    constexpr int sendsPerSender = 200;
    std::atomic<int> accepted{0};
    std::atomic<bool> sending{true};
    std::vector<std::thread> threads;
    for (int sender = 0; sender < senderCount; ++sender)
    {
        threads.emplace_back([&, sender] {
            for (int i = 0; i < sendsPerSender; ++i)
            {
                const std::string text = std::to_string(sender) + ":" + std::to_string(i);
                if (this->Send(ping, text.c_str()).IsValid())
                {
                    ++accepted;
                }
            }
        });
    }
    threads.emplace_back([&] {
        while (sending)
        {
            this->broker->SetSubscriptionStateRelaxed();
            this->broker->SetSubscriptionStateChecked();
        }
    });
    threads.emplace_back([&, otherId = otherId] {
        while (sending)
        {
            this->broker->RegisterNotificationDispatch(ping, otherId);
            this->broker->UnregisterNotificationDispatch(ping, otherId);
        }
    });
    for (int sender = 0; sender < senderCount; ++sender)
    {
        threads[static_cast<std::size_t>(sender)].join();
    }
    sending = false;
    for (std::size_t t = senderCount; t < threads.size(); ++t)
    {
        threads[t].join();
    }
    EXPECT_EQ(senderCount * sendsPerSender, accepted.load());
    ASSERT_TRUE(receiver->WaitForDeliveries(static_cast<std::size_t>(accepted.load())));
    this->DestroyBroker();

    std::vector<int> next(senderCount, 0);
    for (const auto& delivery : receiver->GetDeliveries())
    {
        const std::string text = delivery.notification.GetPayload()[1].GetChars();
        const int sender = std::stoi(text.substr(0, text.find(':')));
        EXPECT_EQ(std::to_string(sender) + ":" + std::to_string(next[static_cast<std::size_t>(sender)]++), text);
    }
    EXPECT_TRUE(this->Errors().empty());
}

TEST_F(NotificationBrokerTest, SystemBrokerPublishesThroughTheServiceManager)
{
    // Without the process's service manager there is nowhere to publish.
    const std::string message = MessageOf([] { NotificationBroker broker(8); });
    EXPECT_NE(std::string::npos, message.find("RscServiceManager' was not created yet!")) << message;
}

TEST_F(NotificationBrokerTest, LivesAsTheProcessSingleton)
{
    NotificationBroker& created = NotificationBroker::CreateInstance(8u, this->Resolver());
    EXPECT_EQ(&created, &NotificationBroker::GetInstance());
    NotificationBroker::DisposeInstance();
    EXPECT_FALSE(NotificationBroker::IsCreated());
}

} // namespace Kiv::System::Nm::Tests
