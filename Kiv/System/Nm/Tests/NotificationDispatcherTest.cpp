#include "Kiv/System/Nm/Internal/NotificationDispatcher/NotificationDispatcher.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Nm/StringPayload.hpp"
#include "Kiv/System/Nm/Tests/NotificationDispatcherTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Kiv::System::Nm::Tests
{
namespace
{

using Commons::ArgumentException;
using Commons::InvalidOperationException;
using Commons::Tests::MessageOf;

// Writes its name into a shared, locked list, then runs its action.
class RecordingSubscriber : public INotificationSubscriber
{
public:
    struct Calls
    {
        void Add(const std::string& name)
        {
            std::lock_guard<std::mutex> guard(this->mutex);
            this->names.push_back(name);
        }
        std::vector<std::string> Take()
        {
            std::lock_guard<std::mutex> guard(this->mutex);
            return std::exchange(this->names, {});
        }
        std::mutex mutex;
        std::vector<std::string> names;
    };

    RecordingSubscriber(Calls& calls, std::string name, std::function<void()> action = {})
        : calls(calls), name(std::move(name)), action(std::move(action))
    {
    }

    void Notify(const Notification&) override
    {
        this->calls.Add(this->name);
        if (this->action)
        {
            this->action();
        }
    }

    Calls& calls;
    std::string name;
    std::function<void()> action;
};

class NotificationDispatcherTest : public DispatcherTestBase
{
protected:
    void SetUp() override
    {
        DispatcherTestBase::SetUp();
        this->dispatcher = std::make_unique<NotificationDispatcher>(this->MakeEnvironment());
    }

    void TearDown() override
    {
        this->dispatcher.reset();
        DispatcherTestBase::TearDown();
    }

    NotificationNameId Id(const char* name) { return this->broker->GetNotificationNameId(name); }

    std::vector<std::string> DispatchAndTake(const std::vector<NotificationNameId>& ids)
    {
        this->dispatcher->Dispatch(MakeNotification(1, ids.empty() ? 1 : ids.front().GetValue()), ids);
        return this->calls.Take();
    }

    std::vector<std::string> ExceptionTexts()
    {
        return this->broker->GetSentTexts(this->dispatcher->GetExceptionNotificationId());
    }

    std::unique_ptr<NotificationDispatcher> dispatcher;
    RecordingSubscriber::Calls calls;
};

using Dispatches = std::set<BrokerServicesFake::Dispatch>;

TEST_F(NotificationDispatcherTest, ConstructionPublishesAndRegistersAndDestructionUnregisters)
{
    // Built again here to see what the environment was asked.
    this->dispatcher.reset();
    auto environment = this->MakeEnvironment();
    const auto published = environment->published;
    this->dispatcher = std::make_unique<NotificationDispatcher>(std::move(environment));

    EXPECT_EQ(std::vector<std::string>{"TestProcess"}, *published);
    const NotificationDispatcherId dispatcherId = this->dispatcher->GetDispatcherId();
    EXPECT_EQ(this->broker->GetDispatchers().size(), dispatcherId.GetValue());
    EXPECT_EQ("TestProcess", this->broker->GetDispatchers().back());

    const NotificationNameId exceptionId = this->dispatcher->GetExceptionNotificationId();
    ASSERT_TRUE(exceptionId.IsValid());
    const NotificationRegistrationInfo registration = this->broker->GetNotificationRegistration(exceptionId);
    EXPECT_EQ("Kiv.System.Nm.ExceptionDuringNotify.TestProcess", registration.GetNotificationName());
    EXPECT_EQ("Notification Manager", registration.GetSenderName());
    EXPECT_EQ(Severity::Error, registration.GetSeverity());
    EXPECT_EQ(this->broker->GetPayloadTypeId("Kiv::System::Nm::StringPayload"), registration.GetPayloadTypeId());
    EXPECT_TRUE(registration.IsRegistered());

    RecordingSubscriber subscriber(this->calls, "s");
    const NotificationNameId id = this->dispatcher->Subscribe("Test.A", &subscriber);
    this->dispatcher.reset();

    // The one of SetUp went first.
    EXPECT_EQ((std::vector<std::uint16_t>{1, dispatcherId.GetValue()}), this->broker->GetUnregisteredDispatchers());
    EXPECT_TRUE(this->broker->GetNotificationRegistration(exceptionId).IsUnRegistered());
    // Dispatches stay; the broker drops them with the dispatcher.
    EXPECT_EQ(Dispatches({{id.GetValue(), dispatcherId.GetValue()}}), this->broker->GetDispatches());
}

TEST_F(NotificationDispatcherTest, ConstructionFailsWithoutABrokerServiceOrWithAnOverlongProcessName)
{
    struct Case
    {
        bool FakeDispatcherEnvironment::*missing;
        std::string message;
    };
    const std::vector<Case> cases = {
        {&FakeDispatcherEnvironment::withoutDispatcherManager,
            "NotificationDispatcher: Could not get INotificationDispatcherManagerService"},
        {&FakeDispatcherEnvironment::withoutInfo, "NotificationDispatcher: Could not get INotificationManagerInfoService"},
        {&FakeDispatcherEnvironment::withoutSending, "NotificationDispatcher: Could not get INotificationSendingService"},
    };
    for (const Case& c : cases)
    {
        auto environment = this->MakeEnvironment();
        environment.get()->*c.missing = true;
        EXPECT_EQ(c.message, MessageOf<InvalidOperationException>([&] { NotificationDispatcher d(std::move(environment)); }));
    }

    auto environment = this->MakeEnvironment();
    environment->processName = String(std::string(512, 'p').c_str());
    const auto published = environment->published;
    EXPECT_EQ("Invalid parameter value: 'arg' = '" + std::string(512, 'p') + "': Input string is too long",
        MessageOf<ArgumentException>([&] { NotificationDispatcher d(std::move(environment)); }));
    EXPECT_TRUE(published->empty());
}

TEST_F(NotificationDispatcherTest, DeliversEachSubscriberOnceInSubscriptionOrder)
{
    RecordingSubscriber s1(this->calls, "s1"), s2(this->calls, "s2"), s3(this->calls, "s3"), s4(this->calls, "s4");
    const NotificationNameId child = this->dispatcher->Subscribe("Test.A.B", &s1);
    const NotificationNameId parent = this->dispatcher->Subscribe("Test.A", &s2);
    EXPECT_EQ(parent, this->dispatcher->Subscribe("Test.A", &s3));
    EXPECT_EQ(child, this->dispatcher->Subscribe("Test.A.B", &s3));
    const NotificationNameId other = this->dispatcher->Subscribe("Test.Other", &s4);

    // s3 holds the name and its parent: notified once.
    EXPECT_EQ((std::vector<std::string>{"s1", "s2", "s3"}), this->DispatchAndTake({child, parent}));
    EXPECT_EQ((std::vector<std::string>{"s2", "s3"}), this->DispatchAndTake({parent}));
    EXPECT_TRUE(this->DispatchAndTake({}).empty());
    EXPECT_TRUE(this->DispatchAndTake({NotificationNameId(9999)}).empty());

    // s4 drops its own name (the broker is told) and follows everyone else.
    this->dispatcher->ReplaceSubscriber(&s1, &s4);
    EXPECT_EQ((std::vector<std::string>{"s2", "s3", "s4"}), this->DispatchAndTake({child, parent}));
    EXPECT_TRUE(this->DispatchAndTake({other}).empty());
    const std::uint16_t dispatcherId = this->dispatcher->GetDispatcherId().GetValue();
    EXPECT_EQ(Dispatches({{child.GetValue(), dispatcherId}, {parent.GetValue(), dispatcherId}}),
        this->broker->GetDispatches());

    // Replacing a subscriber by itself changes nothing.
    this->dispatcher->ReplaceSubscriber(&s4, &s4);
    EXPECT_EQ((std::vector<std::string>{"s3", "s4"}), this->DispatchAndTake({child}));
    EXPECT_TRUE(this->ExceptionTexts().empty());
}

// The entries of v from index "from" on: what a step added.
std::vector<std::string> Tail(const std::vector<std::string>& v, std::size_t from)
{
    return std::vector<std::string>(v.begin() + static_cast<std::ptrdiff_t>(std::min(from, v.size())), v.end());
}

TEST_F(NotificationDispatcherTest, ThrowingSubscriberDoesNotStopTheOthersAndIsReported)
{
    struct Case
    {
        std::function<void()> thrower;
        std::string errorText;
    };
    const Kiv::Exception kivException("kiv boom");
    const std::vector<Case> cases = {
        {[&] { throw kivException; }, kivException.ToString().c_str()},
        {[] { throw std::runtime_error("std boom"); }, "std boom"},
        {[] { throw 42; }, "unknown exception type"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.errorText);
        RecordingSubscriber before(this->calls, "before"), thrower(this->calls, "thrower", c.thrower),
            after(this->calls, "after");
        const NotificationNameId id = this->dispatcher->Subscribe("Test.A", &before);
        this->dispatcher->Subscribe("Test.A", &thrower);
        this->dispatcher->Subscribe("Test.A", &after);
        const std::size_t logged = this->DispatcherLog().size();
        const std::size_t sent = this->ExceptionTexts().size();

        EXPECT_EQ((std::vector<std::string>{"before", "thrower", "after"}), this->DispatchAndTake({id}));
        const std::string expected = "Caught an exception during dispatching notification 'Test.A': " + c.errorText;
        EXPECT_EQ(std::vector<std::string>{expected}, Tail(this->DispatcherLog(), logged));
        EXPECT_EQ(std::vector<std::string>{expected}, Tail(this->ExceptionTexts(), sent));

        for (INotificationSubscriber* s : std::vector<INotificationSubscriber*>{&before, &thrower, &after})
        {
            this->dispatcher->UnsubscribeFromAll(s);
        }
    }
}

// Pins: a subscriber that threw while receiving an exception notification
// (its own process's or another's) made the dispatcher send another one, which
// came back to it, for ever, each with an Error line.
TEST_F(NotificationDispatcherTest, ExceptionWhileDeliveringAnExceptionNotificationIsLoggedOnceAndNotReported)
{
    RecordingSubscriber thrower(this->calls, "thrower", [] { throw std::runtime_error("boom"); });
    const std::string ownName = "Kiv.System.Nm.ExceptionDuringNotify.TestProcess";
    const NotificationNameId own = this->dispatcher->Subscribe(ownName.c_str(), &thrower);
    ASSERT_EQ(this->dispatcher->GetExceptionNotificationId(), own);
    const NotificationNameId other =
        this->dispatcher->Subscribe("Kiv.System.Nm.ExceptionDuringNotify.OtherProcess", &thrower);
    const std::size_t logged = this->DispatcherLog().size();
    const std::size_t sent = this->ExceptionTexts().size();

    for (int round = 0; round < 50; ++round)
    {
        EXPECT_EQ(std::vector<std::string>{"thrower"}, this->DispatchAndTake({own}));
        EXPECT_EQ(std::vector<std::string>{"thrower"}, this->DispatchAndTake({other}));
    }
    EXPECT_EQ(sent, this->ExceptionTexts().size());
    const std::vector<std::string> lines = Tail(this->DispatcherLog(), logged);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("Caught an exception during dispatching notification '" + ownName +
                  "': boom (not reported as a notification; later ones are logged at most once a minute)",
        lines.front());

    // Other notifications are still reported.
    const NotificationNameId id = this->dispatcher->Subscribe("Test.A", &thrower);
    EXPECT_EQ(std::vector<std::string>{"thrower"}, this->DispatchAndTake({id}));
    EXPECT_EQ(sent + 1, this->ExceptionTexts().size());
    this->dispatcher->UnsubscribeFromAll(&thrower);
}

// Pins: an error text longer than a StringPayload takes made the report throw
// inside delivery, so the subscribers after the throwing one got nothing.
TEST_F(NotificationDispatcherTest, OverlongErrorTextIsCutAtACharacterAndDeliveryGoesOn)
{
    std::string errorText;
    for (int i = 0; i < 40000; ++i)
    {
        errorText += "\xC3\xA9"; // two bytes each
    }
    RecordingSubscriber thrower(this->calls, "thrower", [&] { throw std::runtime_error(errorText); });
    RecordingSubscriber after(this->calls, "after");
    const NotificationNameId id = this->dispatcher->Subscribe("Test.A", &thrower);
    this->dispatcher->Subscribe("Test.A", &after);

    EXPECT_EQ((std::vector<std::string>{"thrower", "after"}), this->DispatchAndTake({id}));

    const std::string prefix = "Caught an exception during dispatching notification 'Test.A': ";
    const std::vector<std::string> logged = this->DispatcherLog();
    ASSERT_EQ(1u, logged.size());
    EXPECT_EQ(prefix + errorText, logged[0]);
    const std::vector<std::string> texts = this->ExceptionTexts();
    ASSERT_EQ(1u, texts.size());
    EXPECT_LE(texts[0].size(), StringPayload::MaxTextLength);
    EXPECT_GE(texts[0].size(), StringPayload::MaxTextLength - 1);
    EXPECT_EQ(0, logged[0].compare(0, texts[0].size(), texts[0]));
    EXPECT_EQ(0u, (texts[0].size() - prefix.size()) % 2) << "a character was split";
}

// Pins: a failing report (name lookup or sending) ended the delivery, so one
// throwing subscriber kept the notification from the subscribers after it.
TEST_F(NotificationDispatcherTest, FailingReportDoesNotStopTheOthers)
{
    RecordingSubscriber thrower(this->calls, "thrower", [] { throw std::runtime_error("boom"); });
    RecordingSubscriber after(this->calls, "after");
    const NotificationNameId id = this->dispatcher->Subscribe("Test.A", &thrower);
    this->dispatcher->Subscribe("Test.A", &after);

    for (std::atomic<bool>* failure : {&this->broker->failGetNotificationName, &this->broker->failSendNotification})
    {
        *failure = true;
        const std::size_t logged = this->DispatcherLog().size();
        EXPECT_NO_THROW(EXPECT_EQ((std::vector<std::string>{"thrower", "after"}), this->DispatchAndTake({id})));
        const std::vector<std::string> tail = Tail(this->DispatcherLog(), logged);
        ASSERT_FALSE(tail.empty());
        EXPECT_NE(std::string::npos, tail.back().find("boom")) << tail.back();
        *failure = false;
    }
    EXPECT_TRUE(this->ExceptionTexts().empty());
}

// Pins: a broker failure while unsubscribing left the subscriber's other
// entries behind, and the next delivery called the destroyed subscriber.
TEST_F(NotificationDispatcherTest, UnsubscribeFromAllRemovesEveryLocalEntryWhenTheBrokerFails)
{
    auto subscriber = std::make_unique<RecordingSubscriber>(this->calls, "gone");
    const std::vector<NotificationNameId> ids = {this->dispatcher->Subscribe("Test.A", subscriber.get()),
        this->dispatcher->Subscribe("Test.B", subscriber.get()), this->dispatcher->Subscribe("Test.C", subscriber.get())};
    this->broker->failUnregisterNotificationDispatch = true;

    EXPECT_NO_THROW(this->dispatcher->UnsubscribeFromAll(subscriber.get()));
    subscriber.reset();

    EXPECT_EQ(3u, this->broker->GetUnregisterDispatchCalls().size()) << "each name is tried";
    EXPECT_EQ(3u, this->DispatcherLog().size());
    EXPECT_TRUE(this->DispatchAndTake(ids).empty());
}

TEST_F(NotificationDispatcherTest, SubscriptionArgumentsAreChecked)
{
    RecordingSubscriber s(this->calls, "s");
    const NotificationNameId a = this->dispatcher->Subscribe("Test.A", &s);
    const NotificationNameId b = this->Id("Test.B");
    const std::string prefix = "Invalid parameter value: ";
    const std::string longName(511, 'n');

    struct Case
    {
        std::function<void()> action;
        std::string message;
    };
    const std::vector<Case> cases = {
        {[&] { this->dispatcher->Subscribe("", &s); }, "'notificationName' = '': The supplied notification name is invalid."},
        {[&] { this->dispatcher->Subscribe("Test.A", nullptr); }, "'subscriber' = '0x0': The supplied pointer is invalid."},
        {[&] { this->dispatcher->Subscribe("Test.A", &s); },
            "'notificationName' = 'Test.A': The supplied subscriber is already subscribed to this notification."},
        {[&] { this->dispatcher->Unsubscribe(NotificationNameId(), &s); },
            "'notificationNameId' = '0': The supplied notification name id is invalid."},
        {[&] { this->dispatcher->Unsubscribe(a, nullptr); }, "'subscriber' = '0x0': The supplied pointer is invalid."},
        {[&] { this->dispatcher->Unsubscribe(b, &s); },
            "'notificationNameId' = '" + std::to_string(b.GetValue())
                + "': The supplied subscriber is not subscribed to the referenced notification \"Test.B\"."},
        {[&] { this->dispatcher->Subscribe((longName + "n").c_str(), &s); },
            "'arg' = '" + longName + "n': Input string is too long"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(prefix + c.message, MessageOf<ArgumentException>(c.action));
    }

    // Nothing changed: one subscription to A; a second name and the longest one are fine.
    EXPECT_EQ(std::vector<std::string>{"s"}, this->DispatchAndTake({a}));
    EXPECT_TRUE(this->dispatcher->Subscribe("Test.B", &s).IsValid());
    EXPECT_TRUE(this->dispatcher->Subscribe(longName.c_str(), &s).IsValid());
    EXPECT_NO_THROW(this->dispatcher->UnsubscribeFromAll(nullptr));
    this->dispatcher->UnsubscribeFromAll(&s);
}

TEST_F(NotificationDispatcherTest, TheLastUnsubscribeOfANameUnregistersTheDispatch)
{
    RecordingSubscriber s1(this->calls, "s1"), s2(this->calls, "s2");
    const NotificationNameId id = this->dispatcher->Subscribe("Test.A", &s1);
    this->dispatcher->Subscribe("Test.A", &s2);
    const Dispatches registered = {{id.GetValue(), this->dispatcher->GetDispatcherId().GetValue()}};
    EXPECT_EQ(registered, this->broker->GetDispatches());

    this->dispatcher->Unsubscribe(id, &s1);
    EXPECT_EQ(registered, this->broker->GetDispatches());
    this->dispatcher->Unsubscribe(id, &s2);
    EXPECT_TRUE(this->broker->GetDispatches().empty());
}

TEST_F(NotificationDispatcherTest, SubscriberRemovedDuringADeliveryIsNotCalledLaterInIt)
{
    auto victim = std::make_unique<RecordingSubscriber>(this->calls, "victim");
    RecordingSubscriber* victimPointer = victim.get();
    NotificationNameId id;
    // Unsubscribes itself, and disposes of the victim (subscribed after it).
    RecordingSubscriber killer(this->calls, "killer", [&] {
        this->dispatcher->Unsubscribe(id, &killer);
        this->dispatcher->UnsubscribeFromAll(victimPointer);
        victim.reset();
    });
    id = this->dispatcher->Subscribe("Test.A", &killer);
    this->dispatcher->Subscribe("Test.A", victimPointer);
    RecordingSubscriber last(this->calls, "last");
    this->dispatcher->Subscribe("Test.A", &last);

    EXPECT_EQ((std::vector<std::string>{"killer", "last"}), this->DispatchAndTake({id}));
    EXPECT_EQ(std::vector<std::string>{"last"}, this->DispatchAndTake({id}));
}

// The lifetime rule: once UnsubscribeFromAll has returned on another thread,
// the subscriber is never called again; a delivery in flight finishes first.
TEST_F(NotificationDispatcherTest, UnsubscribeWaitsForTheDeliveryInFlight)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool release = false;
    RecordingSubscriber blocker(this->calls, "blocker", [&] {
        std::unique_lock<std::mutex> lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
    });
    RecordingSubscriber target(this->calls, "target");
    const NotificationNameId id = this->dispatcher->Subscribe("Test.A", &blocker);
    this->dispatcher->Subscribe("Test.A", &target);

    std::thread delivering([&] { this->dispatcher->Dispatch(MakeNotification(1, id.GetValue()), {id}); });
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return entered; }));
    }
    std::atomic<bool> unsubscribed{false};
    std::thread unsubscribing([&] {
        this->dispatcher->UnsubscribeFromAll(&target);
        unsubscribed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(unsubscribed) << "returned while the delivery was still running";
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
        changed.notify_all();
    }
    delivering.join();
    unsubscribing.join();

    EXPECT_EQ((std::vector<std::string>{"blocker", "target"}), this->calls.Take());
    blocker.action = {};
    EXPECT_EQ(std::vector<std::string>{"blocker"}, this->DispatchAndTake({id}));
}

// Subscribers come and go on two threads while two others deliver; none is
// called after its UnsubscribeFromAll has returned (and ThreadSanitizer sees
// no race).
TEST_F(NotificationDispatcherTest, ConcurrentDeliveryAndUnsubscribingNeverCallADisposedSubscriber)
{
    class GuardedSubscriber : public INotificationSubscriber
    {
    public:
        explicit GuardedSubscriber(std::atomic<int>& lateCalls) : lateCalls(lateCalls) {}
        void Notify(const Notification&) override
        {
            if (this->disposed.load())
            {
                ++this->lateCalls;
            }
        }
        std::atomic<bool> disposed{false};
        std::atomic<int>& lateCalls;
    };

    const NotificationNameId parent = this->Id("Test.Load");
    const NotificationNameId child = this->Id("Test.Load.Child");
    std::atomic<int> lateCalls{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
    {
        threads.emplace_back([&] {
            std::uint64_t n = 0;
            while (!stop)
            {
                this->dispatcher->Dispatch(MakeNotification(++n, child.GetValue()), {child, parent});
            }
        });
    }
    std::vector<std::thread> churners;
    for (int t = 0; t < 2; ++t)
    {
        churners.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i)
            {
                auto subscriber = std::make_unique<GuardedSubscriber>(lateCalls);
                this->dispatcher->Subscribe((i + t) % 2 == 0 ? "Test.Load" : "Test.Load.Child", subscriber.get());
                std::this_thread::yield();
                this->dispatcher->UnsubscribeFromAll(subscriber.get());
                subscriber->disposed = true;
            }
        });
    }
    for (std::thread& churner : churners)
    {
        churner.join();
    }
    stop = true;
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(0, lateCalls.load());
}

} // namespace
} // namespace Kiv::System::Nm::Tests
