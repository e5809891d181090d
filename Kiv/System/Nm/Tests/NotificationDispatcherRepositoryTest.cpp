#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationDispatcherRepository.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Nm/Tests/DispatcherTestSupport.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::System::Nm::Tests
{
namespace
{

using Commons::InvalidOperationException;
using Commons::Tests::MessageOf;
using Internal::NotificationBroker::NotificationDispatcherRepository;

NotificationDispatcherId DispatcherId(std::uint16_t value)
{
    return NotificationDispatcherId(value);
}

class NotificationDispatcherRepositoryTest : public Ve::Tests::VeTest
{
protected:
    void SetUp() override
    {
        VeTest::SetUp();
        this->repository = std::make_unique<NotificationDispatcherRepository>();
    }

    void TearDown() override
    {
        this->repository.reset();
        VeTest::TearDown();
    }

    std::shared_ptr<RecordingDispatcherService> first = std::make_shared<RecordingDispatcherService>();
    std::shared_ptr<RecordingDispatcherService> second = std::make_shared<RecordingDispatcherService>();
    std::unique_ptr<NotificationDispatcherRepository> repository;
};

TEST_F(NotificationDispatcherRepositoryTest, IdsCountUpAndAreNeverReused)
{
    EXPECT_EQ(DispatcherId(1), this->repository->Add("A", this->first));
    EXPECT_EQ(DispatcherId(2), this->repository->Add("B", this->second));
    this->repository->Remove(DispatcherId(1));
    EXPECT_EQ(DispatcherId(3), this->repository->Add("A", this->first));
    EXPECT_EQ(2u, this->repository->Count());
    EXPECT_FALSE(this->repository->Contains(DispatcherId(1)));
    EXPECT_TRUE(this->repository->Contains(DispatcherId(3)));
    EXPECT_EQ(String("A"), this->repository->GetDispatcherName(DispatcherId(3)));
    EXPECT_EQ(this->second, this->repository->GetService(DispatcherId(2)));
}

TEST_F(NotificationDispatcherRepositoryTest, SameNameWithAnotherServiceIsNotADuplicate)
{
    const NotificationDispatcherId a = this->repository->Add("Proc", this->first);
    const NotificationDispatcherId b = this->repository->Add("Proc", this->second);
    EXPECT_NE(a, b);
    const NotificationDispatcherId found = this->repository->GetDispatcherId("Proc");
    EXPECT_TRUE(found == a || found == b);
    EXPECT_TRUE(this->repository->Contains(String("Proc")));
    EXPECT_FALSE(this->repository->Contains(String("Other")));
}

TEST_F(NotificationDispatcherRepositoryTest, RefusedOperationsChangeNothing)
{
    this->repository->Add("Proc", this->first);
    struct Case
    {
        const char* name;
        std::function<void()> call;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"same name and service", [&] { this->repository->Add("Proc", this->first); },
            "NotificationDispatcherRepository: tried to add duplicate dispatcher: Proc"},
        {"remove unknown", [&] { this->repository->Remove(DispatcherId(7)); },
            "NotificationDispatcherRepository: tried to remove unknown dispatcher: 7"},
        {"service of unknown", [&] { this->repository->GetService(DispatcherId(7)); },
            "NotificationDispatcherRepository:: tried to query unknown: 7"},
        {"name of unknown", [&] { this->repository->GetDispatcherName(DispatcherId(0)); },
            "NotificationDispatcherRepository:: tried to query unknown: 0"},
        {"id of unknown name", [&] { this->repository->GetDispatcherId("Nobody"); },
            "NotificationDispatcherRepository: tried to query unknown dispatcher: Nobody"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.message, MessageOf<InvalidOperationException>(c.call)) << c.name;
        EXPECT_EQ(1u, this->repository->Count()) << c.name;
    }
    // The refused duplicate took no id.
    EXPECT_EQ(DispatcherId(2), this->repository->Add("Proc", this->second));
}

TEST_F(NotificationDispatcherRepositoryTest, ServiceOutlivesItsEntryForACallerThatHoldsIt)
{
    std::weak_ptr<RecordingDispatcherService> watch = this->first;
    const NotificationDispatcherId id = this->repository->Add("Proc", this->first);
    this->first.reset();
    auto held = this->repository->GetService(id);
    this->repository->Remove(id);
    ASSERT_FALSE(watch.expired());
    held->Dispatch(MakeNotification(1, 1), {1});
    held.reset();
    EXPECT_TRUE(watch.expired());
}

// The counter is 16 bits wide; once every id was given out a registration
// fails instead of being given the invalid id 0 or a reused id.
TEST_F(NotificationDispatcherRepositoryTest, RegistrationFailsWhenTheIdsAreUsedUp)
{
    constexpr auto Last = std::numeric_limits<std::uint16_t>::max();
    for (std::uint32_t expected = 1; expected <= Last; ++expected)
    {
        const NotificationDispatcherId id = this->repository->Add("Proc", this->first);
        ASSERT_EQ(expected, id.GetValue());
        this->repository->Remove(id);
    }
    EXPECT_EQ("NotificationDispatcherRepository: no dispatcher id left for dispatcher: Proc",
        MessageOf<InvalidOperationException>([&] { this->repository->Add("Proc", this->first); }));
    EXPECT_EQ(0u, this->repository->Count());
}

// The broker thread looks services up while other threads register and
// unregister dispatchers.
TEST_F(NotificationDispatcherRepositoryTest, ConcurrentRegistrationsAndLookups)
{
    const NotificationDispatcherId stable = this->repository->Add("Stable", this->first);
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> lookups{0};
    std::thread broker([&] {
        while (!stop.load())
        {
            this->repository->GetService(stable)->Dispatch(MakeNotification(1, 1), {1});
            ++lookups;
        }
    });
    std::vector<std::thread> registrars;
    for (int t = 0; t < 3; ++t)
    {
        registrars.emplace_back([&, t] {
            for (int round = 0; round < 500; ++round)
            {
                auto service = std::make_shared<RecordingDispatcherService>();
                const String name = String::Format("Proc{0}", t);
                const NotificationDispatcherId id = this->repository->Add(name, service);
                EXPECT_EQ(name, this->repository->GetDispatcherName(id));
                EXPECT_EQ(service, this->repository->GetService(id));
                this->repository->Remove(id);
            }
        });
    }
    for (std::thread& registrar : registrars)
    {
        registrar.join();
    }
    stop = true;
    broker.join();
    EXPECT_GT(lookups.load(), 0u);
    EXPECT_EQ(1u, this->repository->Count());
    EXPECT_EQ(DispatcherId(1502), this->repository->Add("Next", this->second));
}

} // namespace
} // namespace Kiv::System::Nm::Tests
