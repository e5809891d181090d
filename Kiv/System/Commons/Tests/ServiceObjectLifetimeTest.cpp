// Service objects made through the core library's wrappers live exactly as
// long as their wrappers: after heavy use from many threads none is left, and
// the factory's disposal reports exactly the ones that were not destroyed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Threading/ConditionVariable.hpp"
#include "Kiv/System/Commons/Threading/Mutex.hpp"
#include "Kiv/System/Commons/Threading/ReadWriteLock.hpp"
#include "Kiv/System/Commons/Threading/Semaphore.hpp"
#include "Kiv/System/Ve/IThreadService.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

namespace
{

using namespace Kiv::System::Commons::Threading;
using Kiv::System::Ve::IThreadService;
using Kiv::System::Ve::ServiceType;
using Kiv::System::Ve::Internal::ServiceFactory;
using Clock = std::chrono::steady_clock;

class ServiceObjectLifetimeTest : public Kiv::System::Ve::Tests::VeTest
{
};

// What the threads of one round share.
struct Round
{
    Mutex mutex{false};
    ConditionVariable finished;
    ReadWriteLock sumLock;
    Semaphore started{0u};
    std::uint64_t sum = 0;
    int done = 0;
    std::atomic<int> failures{0};
};

// Every thread makes one primitive of each kind of its own, uses it, and then
// reports to the round through the shared ones.
void* UsePrimitives(void* argument)
{
    auto& round = *static_cast<Round*>(argument);
    try
    {
        round.started.Post();
        {
            Mutex recursive(true);
            recursive.Lock();
            recursive.Lock();
            recursive.Unlock();
            recursive.Unlock();

            Semaphore units(1u);
            if (!units.TryWait() || units.TryWait())
            {
                ++round.failures;
            }
            units.Post();

            ReadWriteLock lock;
            lock.AcquireReadLock();
            lock.ReleaseReadLock();
            lock.AcquireWriteLock();
            lock.ReleaseWriteLock();

            Mutex plain(false);
            ConditionVariable condition;
            std::lock_guard<Mutex> guard(plain);
            if (condition.WaitUntilInternal(plain, Clock::now()))
            {
                // A wake-up without notification is allowed, but not likely;
                // nothing to check.
            }
            condition.NotifyOne();
        }
        round.sumLock.AcquireWriteLock();
        ++round.sum;
        round.sumLock.ReleaseWriteLock();

        std::lock_guard<Mutex> guard(round.mutex);
        ++round.done;
        round.finished.NotifyAll();
    }
    catch (const Kiv::Exception&)
    {
        ++round.failures;
    }
    return nullptr;
}

TEST_F(ServiceObjectLifetimeTest, ThousandThreadsAndTheirPrimitivesLeaveNoServiceObject)
{
    constexpr int rounds = 10;
    constexpr int threadsPerRound = 100;
    ServiceFactory& factory = GetServiceFactory();
    std::uint64_t total = 0;
    for (int r = 0; r < rounds; ++r)
    {
        Round round;
        std::vector<std::unique_ptr<IThreadService>> threads;
        for (int t = 0; t < threadsPerRound; ++t)
        {
            const Kiv::String name("kiv-life-" + std::to_string(r * threadsPerRound + t));
            threads.emplace_back(factory.CreateThread(&UsePrimitives, &round, name, 0, 0, 0));
            threads.back()->StartThread();
        }
        {
            const auto deadline = Clock::now() + std::chrono::seconds(120);
            std::lock_guard<Mutex> guard(round.mutex);
            while (round.done < threadsPerRound && round.finished.WaitUntilInternal(round.mutex, deadline))
            {
            }
            ASSERT_EQ(threadsPerRound, round.done) << "round " << r;
        }
        for (auto& thread : threads)
        {
            thread->Join();
        }
        threads.clear();
        EXPECT_EQ(0, round.failures.load()) << "round " << r;
        EXPECT_EQ(threadsPerRound, round.started.GetValue()) << "round " << r;
        round.sumLock.AcquireReadLock();
        total += round.sum;
        round.sumLock.ReleaseReadLock();
    }
    EXPECT_EQ(static_cast<std::uint64_t>(rounds * threadsPerRound), total);

    EXPECT_EQ(0u, factory.GetStatistics().GetNumOfObjectsCreated());
    EXPECT_TRUE(factory.GetRegisteredServiceObjects().empty());
    ::testing::internal::CaptureStdout();
    ServiceFactory::DisposeServiceFactory();
    EXPECT_EQ("", ::testing::internal::GetCapturedStdout());
}

TEST_F(ServiceObjectLifetimeTest, DisposalReportsTheWrappersThatWereNotDestroyed)
{
    auto mutex = std::make_unique<Mutex>(false);
    auto semaphore = std::make_unique<Semaphore>(1u);
    auto lock = std::make_unique<ReadWriteLock>();
    semaphore.reset();

    // The report lists the objects in ascending address order, each address
    // written as a pointer.
    const auto& table = GetServiceFactory().GetRegisteredServiceObjects();
    ASSERT_EQ(2u, table.size());
    std::string expected = "WARN: 2 service objects were not destroyed:\n";
    for (const auto& entry : table)
    {
        const ServiceType type = entry.first->GetServiceType();
        ASSERT_TRUE(type == ServiceType::Mutex || type == ServiceType::RWLockService);
        char address[32];
        std::snprintf(address, sizeof(address), "%p", static_cast<void*>(entry.first));
        expected += std::string("WARN: service object ") + address + " of type '" +
                    (type == ServiceType::Mutex ? "Mutex" : "RWLockService") + "' was not destroyed.\n";
    }

    ::testing::internal::CaptureStdout();
    ServiceFactory::DisposeServiceFactory();
    EXPECT_EQ(expected, ::testing::internal::GetCapturedStdout());

    // The leaked wrappers go while a factory exists again; their objects are
    // unknown to it and leave its count alone.
    ServiceFactory::CreateServiceFactory();
    mutex.reset();
    lock.reset();
}

} // namespace
