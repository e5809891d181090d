#include "Kiv/System/Nm/Internal/NotificationDispatcher/NotificationSubscriptionRepository.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Nm/INotificationSubscriber.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::System::Nm::Tests
{
namespace
{

using Commons::InvalidOperationException;
using Commons::Tests::MessageOf;
using Internal::NotificationDispatcher::NotificationSubscriptionRepository;

class NamedSubscriber : public INotificationSubscriber
{
public:
    explicit NamedSubscriber(char name) : name(name) {}
    void Notify(const Notification&) override {}
    const char name;
};

NotificationNameId Id(std::uint32_t value)
{
    return NotificationNameId(value);
}

std::string Address(const INotificationSubscriber* subscriber)
{
    return fmt::format("{}", static_cast<const void*>(subscriber));
}

class NotificationSubscriptionRepositoryTest : public Ve::Tests::VeTest
{
public:
    // Public, so that the arrangements of a case table can reach them.
    NamedSubscriber* S(char name)
    {
        return &this->subscribers.at(static_cast<std::size_t>(name - 'A'));
    }

    // The delivery list as subscriber names, e.g. "BCD".
    std::string Order(const std::vector<NotificationNameId>& ids) const
    {
        std::string order;
        for (const INotificationSubscriber* subscriber : this->repository->GetSubscriberPointersFor(ids))
        {
            order += static_cast<const NamedSubscriber*>(subscriber)->name;
        }
        return order;
    }

protected:
    void SetUp() override
    {
        VeTest::SetUp();
        this->repository = std::make_unique<NotificationSubscriptionRepository>();
    }

    void TearDown() override
    {
        this->repository.reset();
        VeTest::TearDown();
    }

public:
    std::array<NamedSubscriber, 5> subscribers{
        NamedSubscriber('A'), NamedSubscriber('B'), NamedSubscriber('C'), NamedSubscriber('D'), NamedSubscriber('E')};
    std::unique_ptr<NotificationSubscriptionRepository> repository;
};

TEST_F(NotificationSubscriptionRepositoryTest, DeliveryOrder)
{
    struct Case
    {
        const char* name;
        std::function<void(NotificationSubscriptionRepositoryTest&)> arrange;
        std::vector<NotificationNameId> query;
        std::string expected;
    };
    using T = NotificationSubscriptionRepositoryTest;
    const std::vector<Case> cases = {
        {"nothing asked", [](T& t) { t.repository->AddSubscription(Id(5), t.S('A')); }, {}, ""},
        {"ids nobody holds", [](T& t) { t.repository->AddSubscription(Id(5), t.S('A')); }, {Id(6), Id(7)}, ""},
        {"subscription order",
            [](T& t) {
                t.repository->AddSubscription(Id(5), t.S('C'));
                t.repository->AddSubscription(Id(5), t.S('A'));
                t.repository->AddSubscription(Id(5), t.S('B'));
            },
            {Id(5)}, "CAB"},
        {"a subscriber of a name and its parent is listed once, at its earliest subscription",
            [](T& t) {
                t.repository->AddSubscription(Id(7), t.S('A'));
                t.repository->AddSubscription(Id(7), t.S('B'));
                t.repository->AddSubscription(Id(5), t.S('B'));
                t.repository->AddSubscription(Id(5), t.S('A'));
            },
            {Id(5), Id(7)}, "AB"},
        {"the same id asked twice",
            [](T& t) {
                t.repository->AddSubscription(Id(5), t.S('B'));
                t.repository->AddSubscription(Id(5), t.S('A'));
            },
            {Id(5), Id(5)}, "BA"},
        {"a replaced subscriber moves behind the others",
            [](T& t) {
                t.repository->AddSubscription(Id(5), t.S('A'));
                t.repository->AddSubscription(Id(5), t.S('B'));
                t.repository->AddSubscription(Id(5), t.S('C'));
                t.repository->ReplaceSubscriber(t.S('A'), t.S('D'));
            },
            {Id(5)}, "BCD"},
        {"replacing a subscriber by itself moves it behind the others",
            [](T& t) {
                t.repository->AddSubscription(Id(5), t.S('A'));
                t.repository->AddSubscription(Id(5), t.S('B'));
                t.repository->ReplaceSubscriber(t.S('A'), t.S('A'));
            },
            {Id(5)}, "BA"},
        {"replacing a subscriber that holds nothing changes nothing",
            [](T& t) {
                t.repository->AddSubscription(Id(5), t.S('A'));
                t.repository->AddSubscription(Id(5), t.S('B'));
                t.repository->ReplaceSubscriber(t.S('E'), t.S('D'));
            },
            {Id(5)}, "AB"},
        {"a removed subscription is not delivered",
            [](T& t) {
                t.repository->AddSubscription(Id(5), t.S('A'));
                t.repository->AddSubscription(Id(5), t.S('B'));
                t.repository->RemoveSubscription(Id(5), t.S('A'));
            },
            {Id(5)}, "B"},
    };
    for (const Case& c : cases)
    {
        this->repository = std::make_unique<NotificationSubscriptionRepository>();
        c.arrange(*this);
        EXPECT_EQ(c.expected, this->Order(c.query)) << c.name;
    }
}

TEST_F(NotificationSubscriptionRepositoryTest, SequenceNumbersStartAtOneAndGrow)
{
    this->repository->AddSubscription(Id(7), this->S('A'));
    this->repository->AddSubscription(Id(5), this->S('A'));
    const auto infos = this->repository->GetSubscribersFor({Id(5), Id(7)});
    ASSERT_EQ(1u, infos.size());
    EXPECT_EQ(this->S('A'), infos[0].subscriber);
    EXPECT_EQ(1, infos[0].sequenceNumber); // the subscription to 7
    EXPECT_EQ(2u, this->repository->GetSubscriptionInfosFor({Id(5), Id(7)}).size());
    EXPECT_EQ(2u, this->repository->GetSubscriptionInfosFor({Id(5), Id(5)}).size());
}

TEST_F(NotificationSubscriptionRepositoryTest, RefusedOperationsChangeNothing)
{
    this->repository->AddSubscription(Id(5), this->S('A'));
    struct Case
    {
        const char* name;
        std::function<void()> call;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"null subscriber", [&] { this->repository->AddSubscription(Id(9), nullptr); },
            "NotificationSubscriptionRepository: Tried to add subscription to nullptr with notificationNameId=9"},
        {"duplicate", [&] { this->repository->AddSubscription(Id(5), this->S('A')); },
            "NotificationSubscriptionRepository: Tried to add duplicate subscription "
            "(notificationNameId=5, subscriber=" +
                Address(this->S('A')) + ")"},
        {"unknown removal", [&] { this->repository->RemoveSubscription(Id(5), this->S('B')); },
            "NotificationSubscriptionRepository: Tried to remove unknown subsciption "
            "(notificationNameId=5, subscriber=" +
                Address(this->S('B')) + ")"},
        {"replacement by null", [&] { this->repository->ReplaceSubscriber(this->S('A'), nullptr); },
            "NotificationSubscriptionRepository: Tried to add subscription to nullptr with notificationNameId=5"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.message, MessageOf<InvalidOperationException>(c.call)) << c.name;
        EXPECT_EQ("A", this->Order({Id(5), Id(9)})) << c.name;
        EXPECT_FALSE(this->repository->Contains(Id(9))) << c.name;
    }
    // The refused duplicate did not take a sequence number.
    this->repository->AddSubscription(Id(5), this->S('B'));
    EXPECT_EQ(2, this->repository->GetSubscribersFor({Id(5)}).back().sequenceNumber);
}

TEST_F(NotificationSubscriptionRepositoryTest, ContainsAndNamesOfASubscriber)
{
    EXPECT_TRUE(this->repository->GetSubscribedNotificationNameIds(this->S('A')).empty());
    this->repository->AddSubscription(Id(5), this->S('A'));
    this->repository->AddSubscription(Id(5), this->S('B'));
    this->repository->AddSubscription(Id(8), this->S('A'));

    auto names = this->repository->GetSubscribedNotificationNameIds(this->S('A'));
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<NotificationNameId>{Id(5), Id(8)}), names);
    EXPECT_TRUE(this->repository->Contains(Id(5), this->S('B')));
    EXPECT_FALSE(this->repository->Contains(Id(8), this->S('B')));

    this->repository->RemoveSubscription(Id(5), this->S('A'));
    EXPECT_TRUE(this->repository->Contains(Id(5)));
    this->repository->RemoveSubscription(Id(5), this->S('B'));
    EXPECT_FALSE(this->repository->Contains(Id(5)));
    EXPECT_TRUE(this->repository->Contains(Id(8)));
}

TEST_F(NotificationSubscriptionRepositoryTest, ReplacementTakesOverAllNamesOfTheOldSubscriber)
{
    this->repository->AddSubscription(Id(5), this->S('A'));
    this->repository->AddSubscription(Id(6), this->S('A'));
    this->repository->ReplaceSubscriber(this->S('A'), this->S('B'));
    EXPECT_TRUE(this->repository->GetSubscribedNotificationNameIds(this->S('A')).empty());
    auto names = this->repository->GetSubscribedNotificationNameIds(this->S('B'));
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<NotificationNameId>{Id(5), Id(6)}), names);
}

// Regression: a replacement whose new subscriber still held one of the names
// made a second entry of the same pair, which one removal did not undo.
TEST_F(NotificationSubscriptionRepositoryTest, ReplacementNeverDuplicatesAPair)
{
    this->repository->AddSubscription(Id(5), this->S('B'));
    this->repository->AddSubscription(Id(5), this->S('A'));
    this->repository->AddSubscription(Id(6), this->S('A'));
    this->repository->ReplaceSubscriber(this->S('A'), this->S('B'));

    EXPECT_EQ(1u, this->repository->GetSubscriptionInfosFor({Id(5)}).size());
    this->repository->RemoveSubscription(Id(5), this->S('B'));
    EXPECT_FALSE(this->repository->Contains(Id(5)));
    EXPECT_TRUE(this->repository->Contains(Id(6), this->S('B')));
}

// Component threads change subscriptions while a delivering thread asks for
// the subscribers; the lists it gets are copies it may use after the lock.
TEST_F(NotificationSubscriptionRepositoryTest, ConcurrentChangesAndLookups)
{
    constexpr int Rounds = 2000;
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> lookups{0};
    std::atomic<bool> sawInvalid{false};
    std::thread reader([&] {
        while (!stop.load())
        {
            const auto delivery = this->repository->GetSubscriberPointersFor({Id(1), Id(2), Id(3)});
            for (INotificationSubscriber* subscriber : delivery)
            {
                if (subscriber == nullptr)
                {
                    sawInvalid = true;
                }
            }
            ++lookups;
        }
    });
    std::vector<std::thread> writers;
    for (char name : {'A', 'B', 'C'})
    {
        writers.emplace_back([this, name] {
            NamedSubscriber* subscriber = this->S(name);
            for (int round = 0; round < Rounds; ++round)
            {
                const NotificationNameId id = Id(static_cast<std::uint32_t>(round % 3 + 1));
                this->repository->AddSubscription(id, subscriber);
                this->repository->Contains(id, subscriber);
                this->repository->GetSubscribedNotificationNameIds(subscriber);
                this->repository->RemoveSubscription(id, subscriber);
            }
        });
    }
    for (std::thread& writer : writers)
    {
        writer.join();
    }
    stop = true;
    reader.join();
    EXPECT_FALSE(sawInvalid.load());
    EXPECT_GT(lookups.load(), 0u);
    EXPECT_EQ("", this->Order({Id(1), Id(2), Id(3)}));
}

} // namespace
} // namespace Kiv::System::Nm::Tests
