#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/IRWLockService.hpp"
#include "Kiv/System/Ve/Tests/SynchronisationTestSupport.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

namespace Kiv::System::Ve::Tests
{
namespace
{

using Holder = RWLockHolder::Mode;

class RWLockServiceTest : public VeTest
{
protected:
    void SetUp() override
    {
        VeTest::SetUp();
        this->lock.reset(GetServiceFactory().CreateRWLock());
    }

    void TearDown() override
    {
        this->lock.reset();
        VeTest::TearDown();
    }

    bool WriteLockFreeElsewhere()
    {
        return InOtherThread([this] {
            const bool taken = this->lock->TryAcquireWriteLock();
            if (taken)
            {
                this->lock->ReleaseWriteLock();
            }
            return taken;
        });
    }

    std::unique_ptr<IRWLockService> lock;
};

TEST_F(RWLockServiceTest, ReadersShareTheLock)
{
    RWLockHolder holder(*this->lock, Holder::Read);
    ASSERT_TRUE(this->lock->TryAcquireReadLock());
    this->lock->ReleaseReadLock();
    ASSERT_TRUE(this->lock->TimedAcquireReadLock(30000));
    this->lock->ReleaseReadLock();
}

TEST_F(RWLockServiceTest, WaitingWriterGetsTheLockWhenTheReaderLeaves)
{
    bool taken = false;
    std::thread writer;
    {
        RWLockHolder holder(*this->lock, Holder::Read);
        writer = std::thread([&] {
            taken = this->lock->TimedAcquireWriteLock(30000);
            if (taken)
            {
                this->lock->ReleaseWriteLock();
            }
        });
    }
    writer.join();
    EXPECT_TRUE(taken);
}

TEST_F(RWLockServiceTest, TimedHoldsExcludeEachOther)
{
    constexpr int rounds = 500;
    // Guarded by the lock alone, so the sanitizers check that timed holds
    // order each other.
    int counter = 0;
    int readsInRange = 0;
    const auto writer = [&] {
        for (int i = 0; i < rounds; ++i)
        {
            ASSERT_TRUE(this->lock->TimedAcquireWriteLock(30000));
            ++counter;
            this->lock->ReleaseWriteLock();
        }
    };
    const auto reader = [&] {
        for (int i = 0; i < rounds; ++i)
        {
            ASSERT_TRUE(this->lock->TimedAcquireReadLock(30000));
            const int seen = counter;
            this->lock->ReleaseReadLock();
            readsInRange += (seen >= 0 && seen <= 2 * rounds) ? 1 : 0;
        }
    };
    std::thread first(writer);
    std::thread second(writer);
    std::thread third(reader);
    first.join();
    second.join();
    third.join();
    EXPECT_EQ(2 * rounds, counter);
    EXPECT_EQ(rounds, readsInRange);
}

TEST_F(RWLockServiceTest, EitherReleaseEndsEitherHold)
{
    struct Case
    {
        const char* name;
        std::function<void(IRWLockService&)> acquire;
        std::function<void(IRWLockService&)> release;
    };
    const std::vector<Case> cases = {
        {"read, ReleaseReadLock", [](auto& l) { l.AcquireReadLock(); }, [](auto& l) { l.ReleaseReadLock(); }},
        {"read, ReleaseWriteLock", [](auto& l) { l.AcquireReadLock(); }, [](auto& l) { l.ReleaseWriteLock(); }},
        {"write, ReleaseReadLock", [](auto& l) { l.AcquireWriteLock(); }, [](auto& l) { l.ReleaseReadLock(); }},
        {"write, ReleaseWriteLock", [](auto& l) { l.AcquireWriteLock(); }, [](auto& l) { l.ReleaseWriteLock(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.acquire(*this->lock);
        EXPECT_FALSE(WriteLockFreeElsewhere());
        c.release(*this->lock);
        EXPECT_TRUE(WriteLockFreeElsewhere());
    }
}

TEST_F(RWLockServiceTest, TimedAcquisitionByTheWriterItselfFailsWithItsOperationName)
{
    struct Case
    {
        const char* name;
        std::function<bool(IRWLockService&)> acquire;
    };
    const std::vector<Case> cases = {
        {"TimedAcquireReadLock", [](auto& l) { return l.TimedAcquireReadLock(50); }},
        {"TimedAcquireWriteLock", [](auto& l) { return l.TimedAcquireWriteLock(50); }},
    };
    this->lock->AcquireWriteLock();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::string(c.name) + ": Mutex could not be timelocked: Resource deadlock avoided",
                  MessageOf<Exceptions::VeException>([&] { c.acquire(*this->lock); }));
    }
    this->lock->ReleaseWriteLock();
}

} // namespace
} // namespace Kiv::System::Ve::Tests
