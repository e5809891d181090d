#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "Kiv/System/Ve/Internal/Linux/IpcCondVarService.hpp"
#include "Kiv/System/Ve/Internal/Linux/IpcMutexService.hpp"
#include "Kiv/System/Ve/Tests/IpcSharedBlock.hpp"
#include "Kiv/System/Ve/Tests/IpcTestSupport.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

namespace Kiv::System::Ve::Tests
{
namespace
{

using namespace std::chrono_literals;

constexpr auto Generous = std::chrono::milliseconds(30000);
constexpr std::uint32_t GenerousMs = 30000;

class IpcCondVarServiceTest : public VeTest
{
protected:
    void SetUp() override
    {
        VeTest::SetUp();
        ASSERT_NE(nullptr, this->shared.block);
        this->block = this->shared.block;
        this->block->mutex.Init(false);
    }

    void TearDown() override
    {
        EXPECT_NO_THROW(this->block->mutex.Destroy());
        VeTest::TearDown();
    }

    AnonymousSharedBlock shared;
    IpcSharedBlock* block = nullptr;
};

TEST_F(IpcCondVarServiceTest, WaitForWithoutNotificationTimesOut)
{
    block->mutex.Lock();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(block->condition.WaitFor(block->mutex, 100));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
    // The wait gives the mutex back to its caller.
    block->mutex.Unlock();
    EXPECT_NO_THROW(block->condition.Destroy());
}

TEST_F(IpcCondVarServiceTest, NotifyAllWakesWaitersInOtherProcesses)
{
    // Each waiter signals while it holds the mutex; once the parent gets the
    // mutex, both are inside Wait, so only the notification can wake them.
    ProcessSignal firstReady;
    ProcessSignal secondReady;
    auto waiter = [this](ProcessSignal& ready) {
        return [this, &ready] {
            block->mutex.Lock();
            ready.Post();
            while (block->flag == 0)
            {
                block->condition.Wait(block->mutex);
            }
            block->mutex.Unlock();
            return 0;
        };
    };
    ChildProcess first(waiter(firstReady));
    ChildProcess second(waiter(secondReady));
    ASSERT_TRUE(firstReady.WaitFor(Generous));
    ASSERT_TRUE(secondReady.WaitFor(Generous));

    block->mutex.Lock();
    block->flag = 1;
    block->condition.NotifyAll();
    block->mutex.Unlock();

    EXPECT_EQ(0, first.Wait());
    EXPECT_EQ(0, second.Wait());
}

TEST_F(IpcCondVarServiceTest, NotifyOneFromAnotherProcessEndsWaitFor)
{
    block->mutex.Lock();
    ChildProcess notifier([this] {
        block->mutex.Lock();
        block->flag = 1;
        block->condition.NotifyOne();
        block->mutex.Unlock();
        return 0;
    });
    bool notified = true;
    while (block->flag == 0 && notified)
    {
        notified = block->condition.WaitFor(block->mutex, GenerousMs);
    }
    block->mutex.Unlock();
    EXPECT_TRUE(notified);
    EXPECT_EQ(0, notifier.Wait());
}

} // namespace
} // namespace Kiv::System::Ve::Tests
