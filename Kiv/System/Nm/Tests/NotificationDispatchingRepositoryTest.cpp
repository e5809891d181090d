#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationDispatchingRepository.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationDispatcherRepository.hpp"
#include "Kiv/System/Nm/Tests/DispatcherTestSupport.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Kiv::System::Nm::Tests
{
namespace
{

using Commons::InvalidOperationException;
using Commons::Tests::MessageOf;
using Internal::NotificationBroker::NotificationDispatcherRepository;
using Internal::NotificationBroker::NotificationDispatchingRepository;
using Matches = NotificationDispatchingRepository::Matches;

NotificationNameId Name(std::uint32_t value)
{
    return NotificationNameId(value);
}

NotificationDispatcherId Dispatcher(std::uint16_t value)
{
    return NotificationDispatcherId(value);
}

std::vector<NotificationNameId> Names(std::initializer_list<std::uint32_t> values)
{
    std::vector<NotificationNameId> names;
    for (std::uint32_t value : values)
    {
        names.push_back(Name(value));
    }
    return names;
}

class NotificationDispatchingRepositoryTest : public Ve::Tests::VeTest
{
protected:
    void SetUp() override
    {
        VeTest::SetUp();
        this->dispatchers = std::make_unique<NotificationDispatcherRepository>();
        this->table = std::make_unique<NotificationDispatchingRepository>();
    }

    void TearDown() override
    {
        this->table.reset();
        this->dispatchers.reset();
        VeTest::TearDown();
    }

    // What the broker thread does with one notification: match the name ids
    // against the table and hand the notification to each dispatcher, in
    // ascending id order, through its service. Returns the error text of the
    // first failure ("" when none).
    std::string Distribute(const Notification& notification, const std::vector<NotificationNameId>& matchingIds)
    {
        try
        {
            for (const auto& [dispatcherId, nameIds] : this->table->GetMatches(matchingIds))
            {
                const auto service = this->dispatchers->GetService(dispatcherId);
                std::vector<std::uint32_t> raw;
                for (NotificationNameId nameId : nameIds)
                {
                    raw.push_back(nameId.GetValue());
                }
                service->Dispatch(notification, raw);
            }
        }
        catch (const Kiv::Exception& e)
        {
            return e.GetMessage().c_str();
        }
        return "";
    }

    // The unregistration of a dispatcher, as the dispatcher manager does it.
    void UnregisterDispatcher(NotificationDispatcherId dispatcherId)
    {
        this->dispatchers->Remove(dispatcherId);
        this->table->RemoveDispatcher(dispatcherId);
    }

    std::unique_ptr<NotificationDispatcherRepository> dispatchers;
    std::unique_ptr<NotificationDispatchingRepository> table;
};

TEST_F(NotificationDispatchingRepositoryTest, Matches)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::uint32_t, std::uint16_t>> pairs;
        std::vector<NotificationNameId> query;
        Matches expected;
    };
    const std::vector<Case> cases = {
        {"empty list", {{1, 1}}, {}, {}},
        {"ids nobody wants", {{1, 1}}, Names({2, 3}), {}},
        {"parent and child",
            {{10, 2}, {10, 1}, {11, 2}}, Names({10, 11}),
            {{Dispatcher(1), Names({10})}, {Dispatcher(2), Names({10, 11})}}},
        {"ascending dispatcher ids whatever the order of the pairs",
            {{5, 9}, {5, 3}, {5, 7}}, Names({5}),
            {{Dispatcher(3), Names({5})}, {Dispatcher(7), Names({5})}, {Dispatcher(9), Names({5})}}},
        {"name ids keep the input order", {{20, 1}, {21, 1}}, Names({21, 20}), {{Dispatcher(1), Names({21, 20})}}},
        {"a name id given twice", {{20, 1}}, Names({20, 20}), {{Dispatcher(1), Names({20, 20})}}},
    };
    for (const Case& c : cases)
    {
        NotificationDispatchingRepository repository;
        for (const auto& [nameId, dispatcherId] : c.pairs)
        {
            repository.Add(Name(nameId), Dispatcher(dispatcherId));
        }
        EXPECT_EQ(c.expected, repository.GetMatches(c.query)) << c.name;
    }
}

TEST_F(NotificationDispatchingRepositoryTest, ContainsAndRefusedOperations)
{
    this->table->Add(Name(5), Dispatcher(1));
    EXPECT_TRUE(this->table->Contains(Name(5)));
    EXPECT_TRUE(this->table->Contains(Name(5), Dispatcher(1)));
    EXPECT_FALSE(this->table->Contains(Name(5), Dispatcher(2)));
    EXPECT_FALSE(this->table->Contains(Name(6)));

    EXPECT_EQ("NotificationDispatchingRepository: Tried to add duplicate: notificationNameId=5, dispatcherId=1",
        MessageOf<InvalidOperationException>([&] { this->table->Add(Name(5), Dispatcher(1)); }));
    EXPECT_EQ("NotificationDispatchingRepository: Tried to remove unknown: notificationNameId=5, dispatcherId=2",
        MessageOf<InvalidOperationException>([&] { this->table->Remove(Name(5), Dispatcher(2)); }));
    EXPECT_EQ((Matches{{Dispatcher(1), Names({5})}}), this->table->GetMatches(Names({5})));

    this->table->Remove(Name(5), Dispatcher(1));
    EXPECT_FALSE(this->table->Contains(Name(5)));
}

TEST_F(NotificationDispatchingRepositoryTest, RemoveDispatcherLeavesTheOthers)
{
    this->table->Add(Name(5), Dispatcher(1));
    this->table->Add(Name(6), Dispatcher(1));
    this->table->Add(Name(5), Dispatcher(2));
    EXPECT_EQ(2u, this->table->RemoveDispatcher(Dispatcher(1)));
    EXPECT_EQ(0u, this->table->RemoveDispatcher(Dispatcher(1)));
    EXPECT_EQ((Matches{{Dispatcher(2), Names({5})}}), this->table->GetMatches(Names({5, 6})));
    EXPECT_FALSE(this->table->Contains(Name(6)));
}

// Regression: an unregistered dispatcher left its pairs in the table, so every
// later notification that matched one failed at that dispatcher (unknown
// dispatcher) and never reached the dispatchers after it.
TEST_F(NotificationDispatchingRepositoryTest, UnregisteredDispatcherLeavesNoPairsBehind)
{
    auto gone = std::make_shared<RecordingDispatcherService>();
    auto staying = std::make_shared<RecordingDispatcherService>();
    const NotificationDispatcherId goneId = this->dispatchers->Add("Gone", gone);
    const NotificationDispatcherId stayingId = this->dispatchers->Add("Staying", staying);
    ASSERT_LT(goneId, stayingId);
    this->table->Add(Name(10), goneId);
    this->table->Add(Name(11), goneId);
    this->table->Add(Name(10), stayingId);

    EXPECT_EQ("", this->Distribute(MakeNotification(1, 11), Names({10, 11})));
    this->UnregisterDispatcher(goneId);
    EXPECT_EQ("", this->Distribute(MakeNotification(2, 11), Names({10, 11})));
    EXPECT_EQ("", this->Distribute(MakeNotification(3, 10), Names({10})));

    using Call = RecordingDispatcherService::Call;
    EXPECT_EQ((std::vector<Call>{{1, {10, 11}}}), gone->GetCalls());
    EXPECT_EQ((std::vector<Call>{{1, {10}}, {2, {10}}, {3, {10}}}), staying->GetCalls());
    EXPECT_FALSE(this->table->Contains(Name(11)));
}

// The broker thread matches while processes register and drop dispatches.
TEST_F(NotificationDispatchingRepositoryTest, ConcurrentChangesAndMatches)
{
    auto service = std::make_shared<RecordingDispatcherService>();
    const NotificationDispatcherId steady = this->dispatchers->Add("Steady", service);
    this->table->Add(Name(1), steady);
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> failures{0};
    std::thread broker([&] {
        std::uint64_t id = 0;
        while (!stop.load())
        {
            if (!this->Distribute(MakeNotification(++id, 2), Names({1, 2})).empty())
            {
                ++failures;
            }
        }
    });
    std::vector<std::thread> processes;
    for (int p = 0; p < 3; ++p)
    {
        processes.emplace_back([&, p] {
            for (int round = 0; round < 300; ++round)
            {
                auto own = std::make_shared<RecordingDispatcherService>();
                const NotificationDispatcherId id = this->dispatchers->Add(String::Format("Proc{0}", p), own);
                this->table->Add(Name(1), id);
                this->table->Add(Name(2), id);
                EXPECT_TRUE(this->table->Contains(Name(2), id));
                this->UnregisterDispatcher(id);
            }
        });
    }
    for (std::thread& process : processes)
    {
        process.join();
    }
    stop = true;
    broker.join();
    // A dispatcher may go between the table's answer and the service lookup;
    // that race is the broker thread's to log. What must not happen is a
    // lasting failure: after the churn, distribution is clean.
    EXPECT_EQ("", this->Distribute(MakeNotification(999999, 2), Names({1, 2})));
    EXPECT_EQ((Matches{{steady, Names({1})}}), this->table->GetMatches(Names({1, 2})));
    (void)failures.load();
}

} // namespace
} // namespace Kiv::System::Nm::Tests
