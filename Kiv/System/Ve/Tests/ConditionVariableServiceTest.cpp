#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <typeinfo>
#include <vector>

#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/ICondVariableService.hpp"
#include "Kiv/System/Ve/IMutexService.hpp"
#include "Kiv/System/Ve/Tests/SynchronisationTestSupport.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

namespace Kiv::System::Ve::Tests
{
namespace
{

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Names each wait operation and runs it with a limit long enough never to
// end a test that works.
struct WaitOperation
{
    const char* name;
    // False when the wait ended by its limit, not by a notification.
    std::function<bool(ICondVariableService&, IMutexService&)> wait;
};

const std::vector<WaitOperation>& WaitOperations()
{
    static const std::vector<WaitOperation> operations = {
        {"Wait",
         [](ICondVariableService& c, IMutexService& m) {
             c.Wait(m);
             return true;
         }},
        {"WaitFor", [](ICondVariableService& c, IMutexService& m) { return c.WaitFor(m, 30000); }},
        {"WaitUntil",
         [](ICondVariableService& c, IMutexService& m) {
             return c.WaitUntil(m, steady_clock::now() + milliseconds(30000));
         }},
    };
    return operations;
}

class ConditionVariableServiceTest : public VeTest
{
protected:
    void SetUp() override
    {
        VeTest::SetUp();
        this->condition.reset(GetServiceFactory().CreateConditionVariable());
    }

    void TearDown() override
    {
        this->condition.reset();
        VeTest::TearDown();
    }

    std::unique_ptr<IMutexService> NewMutex(bool recursive)
    {
        return std::unique_ptr<IMutexService>(GetServiceFactory().CreateMutex(recursive));
    }

    std::unique_ptr<ICondVariableService> condition;
};

// Pins that NotifyOne ends a wait that is really in progress: the notification
// is sent only once the waiter has released the mutex by waiting, and the
// wait must end by it, not by its limit.
TEST_F(ConditionVariableServiceTest, NotifyOneWakesAWaiterOfEachWaitOperation)
{
    for (const WaitOperation& operation : WaitOperations())
    {
        SCOPED_TRACE(operation.name);
        auto mutex = NewMutex(false);
        bool waiting = false;
        bool ready = false;
        int waits = 0;
        int timedOut = 0;
        std::thread waiter([&] {
            mutex->Lock();
            waiting = true;
            while (!ready)
            {
                ++waits;
                if (!operation.wait(*this->condition, *mutex))
                {
                    ++timedOut;
                }
            }
            mutex->Unlock();
        });
        // The waiter sets the flag under the mutex and gives the mutex up
        // only by waiting, so once the flag is seen it waits.
        for (;;)
        {
            mutex->Lock();
            if (waiting)
            {
                break;
            }
            mutex->Unlock();
            std::this_thread::sleep_for(milliseconds(1));
        }
        ready = true;
        this->condition->NotifyOne();
        mutex->Unlock();
        waiter.join();
        EXPECT_GE(waits, 1) << "the waiter never waited";
        EXPECT_EQ(0, timedOut) << "the wait ended by its limit, not by the notification";
    }
}

TEST_F(ConditionVariableServiceTest, NotifyAllWakesEveryWaiter)
{
    constexpr int waiterCount = 4;
    auto mutex = NewMutex(false);
    int waiting = 0;
    int timedOut = 0;
    bool released = false;
    std::vector<std::thread> waiters;
    for (int i = 0; i < waiterCount; ++i)
    {
        waiters.emplace_back([&] {
            mutex->Lock();
            ++waiting;
            // One notification has to reach every waiter: a waiter that needs a
            // time-out to see the flag counts as missed.
            while (!released)
            {
                if (!this->condition->WaitFor(*mutex, 30000))
                {
                    ++timedOut;
                    break;
                }
            }
            mutex->Unlock();
        });
    }
    // Each waiter counts itself under the mutex and releases it only by
    // waiting, so once all have counted, all are waiting.
    for (;;)
    {
        mutex->Lock();
        if (waiting == waiterCount)
        {
            break;
        }
        mutex->Unlock();
        std::this_thread::sleep_for(milliseconds(1));
    }
    released = true;
    this->condition->NotifyAll();
    mutex->Unlock();
    for (std::thread& waiter : waiters)
    {
        waiter.join();
    }
    EXPECT_EQ(0, timedOut);
}

TEST_F(ConditionVariableServiceTest, NotifyWithoutWaitersHasNoEffect)
{
    EXPECT_NO_THROW(this->condition->NotifyOne());
    EXPECT_NO_THROW(this->condition->NotifyAll());
    auto mutex = NewMutex(false);
    mutex->Lock();
    EXPECT_FALSE(this->condition->WaitFor(*mutex, 0));
    mutex->Unlock();
}

TEST_F(ConditionVariableServiceTest, RecursiveMutexIsRefusedAndUnlockedOnce)
{
    for (const WaitOperation& operation : WaitOperations())
    {
        SCOPED_TRACE(operation.name);
        auto mutex = NewMutex(true);
        mutex->Lock();
        mutex->Lock();
        EXPECT_EQ(std::string(operation.name) + ": Recursive locks are not supported by condition variables.",
                  MessageOf<Exceptions::VeException>([&] { operation.wait(*this->condition, *mutex); }));
        const auto tryLockElsewhere = [&] {
            const bool taken = mutex->TryLock();
            if (taken)
            {
                mutex->Unlock();
            }
            return taken;
        };
        EXPECT_FALSE(InOtherThread(tryLockElsewhere)) << "one hold must remain";
        mutex->Unlock();
        EXPECT_TRUE(InOtherThread(tryLockElsewhere)) << "exactly one hold must remain";
    }
}

// A mutex of another implementation than the layer's Linux mutex.
class ForeignMutex : public IMutexService
{
public:
    const Kiv::String& GetObjectName() const override
    {
        return this->name;
    }
    ServiceType GetServiceType() const override
    {
        return ServiceType::Mutex;
    }
    bool IsRecursive() override
    {
        return false;
    }
    void Lock() override {}
    std::int32_t TimedLock(std::uint32_t) override
    {
        return 0;
    }
    bool TryLock() override
    {
        return true;
    }
    void Unlock() override {}

private:
    Kiv::String name{"ForeignMutex"};
};

TEST_F(ConditionVariableServiceTest, MutexOfAnotherImplementationIsABadCast)
{
    ForeignMutex mutex;
    for (const WaitOperation& operation : WaitOperations())
    {
        SCOPED_TRACE(operation.name);
        EXPECT_THROW(operation.wait(*this->condition, mutex), std::bad_cast);
    }
}

} // namespace
} // namespace Kiv::System::Ve::Tests
