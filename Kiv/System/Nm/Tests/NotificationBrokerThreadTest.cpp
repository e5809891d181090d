#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationBrokerThread.hpp"

#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationDispatcherRepository.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationDispatchingRepository.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationNameRepository.hpp"
#include "Kiv/System/Nm/Tests/BrokerTestSupport.hpp"
#include "Kiv/System/Nm/Tests/DispatcherTestSupport.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::System::Nm::Tests
{
namespace
{

using Internal::NotificationBroker::NotificationBrokerThread;
using Internal::NotificationBroker::NotificationDispatcherRepository;
using Internal::NotificationBroker::NotificationDispatchingRepository;
using Internal::NotificationBroker::NotificationNameRepository;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

const std::string dispatchFailure = "Caught exception during notification dispatch: ";

// The broker's registries and queue with the broker thread over them.
class NotificationBrokerThreadTest : public Commons::Diagnostics::Logging::Tests::LoggingTest
{
protected:
    void SetUp() override
    {
        LoggingTest::SetUp();
        // Their mutexes need the operating-system layer of the test.
        this->namesOwner = std::make_unique<NotificationNameRepository>();
        this->dispatchersOwner = std::make_unique<NotificationDispatcherRepository>();
        this->dispatchTableOwner = std::make_unique<NotificationDispatchingRepository>();
    }

    void TearDown() override
    {
        this->thread.reset();
        this->queue.reset();
        this->dispatchTableOwner.reset();
        this->dispatchersOwner.reset();
        this->namesOwner.reset();
        LoggingTest::TearDown();
    }

    void CreateThread(std::uint32_t capacity, milliseconds drainTime = NotificationBrokerThread::DefaultDrainTime)
    {
        this->queue = std::make_unique<NotificationBrokerThread::Queue>(capacity);
        this->thread = std::make_unique<NotificationBrokerThread>(
            *this->namesOwner, *this->dispatchersOwner, *this->dispatchTableOwner, *this->queue, drainTime);
    }

    bool Push(std::uint64_t notificationId, NotificationNameId notificationNameId)
    {
        return this->queue->TryPush(
            std::make_shared<Notification>(MakeNotification(notificationId, notificationNameId.GetValue())));
    }

    std::vector<std::string> Errors() const
    {
        return MessagesAt(*this->recorder, "ERROR");
    }

    std::unique_ptr<NotificationNameRepository> namesOwner;
    std::unique_ptr<NotificationDispatcherRepository> dispatchersOwner;
    std::unique_ptr<NotificationDispatchingRepository> dispatchTableOwner;
    std::unique_ptr<NotificationBrokerThread::Queue> queue;
    std::unique_ptr<NotificationBrokerThread> thread;
};

std::vector<std::uint32_t> Raw(std::initializer_list<NotificationNameId> ids)
{
    std::vector<std::uint32_t> raw;
    for (const NotificationNameId id : ids)
    {
        raw.push_back(id.GetValue());
    }
    return raw;
}

} // namespace

TEST_F(NotificationBrokerThreadTest, NotificationReachesDispatchersOfItsNameAndParentsInIdOrder)
{
    const NotificationNameId abc = this->namesOwner->Add("A.B.C");
    const NotificationNameId a = this->namesOwner->GetId("A");
    const NotificationNameId ab = this->namesOwner->GetId("A.B");
    const NotificationNameId other = this->namesOwner->Add("X");
    auto first = std::make_shared<CollectingDispatcherService>();
    auto second = std::make_shared<CollectingDispatcherService>();
    auto idle = std::make_shared<CollectingDispatcherService>();
    const NotificationDispatcherId firstId = this->dispatchersOwner->Add("P1", first);
    const NotificationDispatcherId secondId = this->dispatchersOwner->Add("P2", second);
    this->dispatchersOwner->Add("P3", idle);
    // Registered in the opposite order of the ids.
    this->dispatchTableOwner->Add(abc, secondId);
    this->dispatchTableOwner->Add(a, secondId);
    this->dispatchTableOwner->Add(ab, firstId);

    std::mutex orderMutex;
    std::vector<int> order;
    std::string threadName;
    first->onDispatch = [&](const Notification&) {
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof(name));
        std::lock_guard<std::mutex> guard(orderMutex);
        threadName = name;
        order.push_back(1);
    };
    second->onDispatch = [&](const Notification&) {
        std::lock_guard<std::mutex> guard(orderMutex);
        order.push_back(2);
    };

    this->CreateThread(10);
    ASSERT_TRUE(this->Push(1, other)); // wanted by nobody: dropped without a call
    ASSERT_TRUE(this->Push(2, abc));
    this->thread->Start();
    ASSERT_TRUE(second->WaitForDeliveries(1));
    this->thread->StopNotificationBrokerThread();

    ASSERT_EQ(1u, first->GetDeliveries().size());
    EXPECT_EQ(2u, first->GetDeliveries()[0].notification.GetId().GetValue());
    EXPECT_EQ(Raw({ab}), first->GetDeliveries()[0].notificationNameIds);
    ASSERT_EQ(1u, second->GetDeliveries().size());
    EXPECT_EQ(Raw({a, abc}), second->GetDeliveries()[0].notificationNameIds);
    EXPECT_TRUE(idle->GetDeliveries().empty());
    EXPECT_EQ((std::vector<int>{1, 2}), order);
    EXPECT_EQ(0u, std::string(NotificationBrokerThread::threadName).rfind(threadName, 0)) << threadName;
    EXPECT_TRUE(this->Errors().empty());
}

TEST_F(NotificationBrokerThreadTest, HundredNotificationsArriveInSendOrder)
{
    const NotificationNameId ping = this->namesOwner->Add("Test.Nm.Ping");
    auto receiver = std::make_shared<CollectingDispatcherService>();
    this->dispatchTableOwner->Add(this->namesOwner->GetId("Test.Nm"), this->dispatchersOwner->Add("P1", receiver));
    this->CreateThread(100);
    this->thread->Start();
    std::vector<std::uint64_t> sent;
    for (std::uint64_t id = 1; id <= 100; ++id)
    {
        ASSERT_TRUE(this->Push(id, ping));
        sent.push_back(id);
    }
    ASSERT_TRUE(receiver->WaitForDeliveries(100));
    EXPECT_EQ(sent, receiver->GetNotificationIds());
}

// Pins that one failing dispatcher does not cost the dispatchers after it the
// notification, whatever it throws, and that each failure is logged.
TEST_F(NotificationBrokerThreadTest, FailingDispatcherDoesNotStopTheOthers)
{
    using Failure = FailingDispatcherService::Failure;
    struct Case
    {
        Failure failure;
        std::string expectedLog;
    };
    const std::vector<Case> cases{
        {Failure::SystemException, dispatchFailure},
        {Failure::StandardException, dispatchFailure + "dispatcher process gone"},
        {Failure::Other, "Caught unknown exception during notification dispatch."},
    };
    std::uint32_t round = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expectedLog);
        const NotificationNameId name = this->namesOwner->Add(String::Format("Fail{0}", ++round));
        auto failing = std::make_shared<FailingDispatcherService>(c.failure);
        auto receiver = std::make_shared<CollectingDispatcherService>();
        // The failing one comes first in id order.
        this->dispatchTableOwner->Add(name, this->dispatchersOwner->Add(String::Format("F{0}", round), failing));
        this->dispatchTableOwner->Add(name, this->dispatchersOwner->Add(String::Format("R{0}", round), receiver));
        const std::size_t errorsBefore = this->Errors().size();

        this->CreateThread(10);
        ASSERT_TRUE(this->Push(1, name));
        ASSERT_TRUE(this->Push(2, name));
        this->thread->Start();
        ASSERT_TRUE(receiver->WaitForDeliveries(2));
        this->thread.reset();

        EXPECT_EQ((std::vector<std::uint64_t>{1, 2}), receiver->GetNotificationIds());
        EXPECT_EQ(2, failing->calls.load());
        std::vector<std::string> errors = this->Errors();
        errors.erase(errors.begin(), errors.begin() + static_cast<std::ptrdiff_t>(errorsBefore));
        EXPECT_EQ(2u, errors.size());
        EXPECT_EQ(2u, CountStartingWith(errors, c.expectedLog));
    }
}

TEST_F(NotificationBrokerThreadTest, BrokenEntriesAreLoggedAndTheRestIsDistributed)
{
    const NotificationNameId name = this->namesOwner->Add("A");
    auto receiver = std::make_shared<CollectingDispatcherService>();
    auto gone = std::make_shared<CollectingDispatcherService>();
    const NotificationDispatcherId goneId = this->dispatchersOwner->Add("Gone", gone);
    this->dispatchTableOwner->Add(name, goneId);
    this->dispatchTableOwner->Add(name, this->dispatchersOwner->Add("P2", receiver));
    // An entry whose dispatcher is no longer in the repository.
    this->dispatchersOwner->Remove(goneId);

    this->CreateThread(10);
    ASSERT_TRUE(this->Push(1, NotificationNameId(999))); // a name id the names do not know
    ASSERT_TRUE(this->Push(2, name));
    this->thread->Start();
    ASSERT_TRUE(receiver->WaitForDeliveries(1));
    this->thread->StopNotificationBrokerThread();

    EXPECT_EQ((std::vector<std::uint64_t>{2}), receiver->GetNotificationIds());
    const std::vector<std::string> errors = this->Errors();
    ASSERT_EQ(2u, errors.size());
    EXPECT_NE(std::string::npos, errors[0].find("NotificationNameRepository: Repository does not contain id=999"))
        << errors[0];
    EXPECT_NE(std::string::npos, errors[1].find("NotificationDispatcherRepository:: tried to query unknown: 1"))
        << errors[1];
}

TEST_F(NotificationBrokerThreadTest, StopDistributesWhatWasQueuedBeforeIt)
{
    const NotificationNameId name = this->namesOwner->Add("A");
    auto receiver = std::make_shared<CollectingDispatcherService>();
    this->dispatchTableOwner->Add(name, this->dispatchersOwner->Add("P1", receiver));
    this->CreateThread(10);
    for (std::uint64_t id = 1; id <= 10; ++id)
    {
        ASSERT_TRUE(this->Push(id, name));
    }
    // The queue is full: the stop must not wait for room.
    this->thread->Start();
    this->thread->StopNotificationBrokerThread();
    EXPECT_EQ(10u, receiver->GetDeliveries().size());
    EXPECT_EQ(0u, this->thread->GetNumberOfDiscardedNotifications());
}

// Pins that stopping a thread that never started, with a full queue, ends at
// once instead of waiting forever for room that nobody makes.
TEST_F(NotificationBrokerThreadTest, StopOfNeverStartedThreadWithFullQueueEndsAtOnce)
{
    const NotificationNameId name = this->namesOwner->Add("A");
    this->CreateThread(50);
    for (std::uint64_t id = 1; id <= 50; ++id)
    {
        ASSERT_TRUE(this->Push(id, name));
    }
    ASSERT_FALSE(this->Push(51, name));
    const Clock::time_point start = Clock::now();
    this->thread->StopNotificationBrokerThread();
    EXPECT_EQ(50u, this->thread->GetNumberOfDiscardedNotifications());
    this->thread.reset();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(0u, this->queue->GetCount());
    EXPECT_EQ(1u, CountStartingWith(MessagesAt(*this->recorder, "WARN"),
                      "NotificationBrokerThread: discarded 50 queued notification(s) at the stop: dispatching was "
                      "never started"));
}

// Pins that a stop does not wait for a long backlog: once the drain time has
// run out, what is still queued is discarded and counted.
TEST_F(NotificationBrokerThreadTest, DrainTimeBoundsTheStop)
{
    const NotificationNameId name = this->namesOwner->Add("A");
    auto slow = std::make_shared<CollectingDispatcherService>();
    slow->onDispatch = [](const Notification&) { std::this_thread::sleep_for(milliseconds(50)); };
    this->dispatchTableOwner->Add(name, this->dispatchersOwner->Add("Slow", slow));
    this->CreateThread(100, milliseconds(100));
    for (std::uint64_t id = 1; id <= 100; ++id)
    {
        ASSERT_TRUE(this->Push(id, name));
    }
    this->thread->Start();
    const Clock::time_point start = Clock::now();
    this->thread->StopNotificationBrokerThread();
    // 100 deliveries would take 5 s.
    EXPECT_LT(Clock::now() - start, milliseconds(4000));
    const std::uint64_t discarded = this->thread->GetNumberOfDiscardedNotifications();
    EXPECT_GT(discarded, 0u);
    EXPECT_EQ(100u, slow->GetDeliveries().size() + discarded);
    EXPECT_EQ(1u, CountStartingWith(MessagesAt(*this->recorder, "WARN"), "NotificationBrokerThread: discarded "));
}

// Pins: after its bounded wait the stop still joined the thread without
// bound, so a dispatcher call that never returned held the broker's (and the
// main process's) shutdown for ever.
TEST_F(NotificationBrokerThreadTest, StopLeavesADispatcherCallThatDoesNotReturnBehind)
{
    const NotificationNameId name = this->namesOwner->Add("A");
    auto stuck = std::make_shared<CollectingDispatcherService>();
    Gate gate;
    std::atomic<bool> entered{false};
    stuck->onDispatch = [&](const Notification&) {
        entered = true;
        gate.Wait();
    };
    this->dispatchTableOwner->Add(name, this->dispatchersOwner->Add("Stuck", stuck));
    this->CreateThread(10, milliseconds(50));
    ASSERT_TRUE(this->Push(1, name));
    ASSERT_TRUE(this->Push(2, name));
    this->thread->Start();
    while (!entered)
    {
        std::this_thread::sleep_for(milliseconds(1));
    }
    auto stopped = std::async(std::launch::async, [&] { this->thread->StopNotificationBrokerThread(); });
    const bool bounded = stopped.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!bounded)
    {
        gate.Open();
    }
    stopped.get();
    ASSERT_TRUE(bounded) << "the stop waited for the dispatcher call";
    EXPECT_EQ(1u, CountStartingWith(this->Errors(),
                      "NotificationBrokerThread has not ended 300 ms after the stop; left behind in the dispatcher "
                      "call in progress"));

    // Everything the thread used goes before its call returns.
    this->thread.reset();
    this->queue.reset();
    this->dispatchTableOwner.reset();
    this->dispatchersOwner.reset();
    this->namesOwner.reset();
    gate.Open();
    const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(20);
    while (Internal::WorkerGate::ReapAbandoned() != 0 && Clock::now() < giveUp)
    {
        std::this_thread::sleep_for(milliseconds(2));
    }
    EXPECT_EQ(0u, Internal::WorkerGate::ReapAbandoned());
    EXPECT_EQ(1u, stuck->GetDeliveries().size());
}

} // namespace Kiv::System::Nm::Tests
