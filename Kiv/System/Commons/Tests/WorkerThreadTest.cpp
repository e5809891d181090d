// Worker threads: the work loop, starting twice, stopping through a long
// pause, stopping from inside the work, and destruction while running.
#include "Kiv/System/Commons/Threading/WorkerThread.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Threading/ThreadState.hpp"
#include "Kiv/System/Ve/Tests/ThreadObservation.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

namespace
{

using namespace Kiv::System::Commons::Threading;
using Kiv::System::Commons::InvalidOperationException;
using Kiv::System::Ve::Tests::WaitUntilTrue;
using Clock = std::chrono::steady_clock;

using WorkerThreadTest = Kiv::System::Ve::Tests::VeTest;

constexpr std::uint32_t OneHourMs = 3600 * 1000;

TEST_F(WorkerThreadTest, TheWorkRunsInALoopUntilStopAndAgainAfterTheNextStart)
{
    std::atomic<int> calls{0};
    WorkerThread worker([&] { ++calls; }, 1, "Looping");
    EXPECT_EQ("Looping", worker.GetName());

    worker.Start();
    EXPECT_TRUE(WaitUntilTrue([&] { return calls.load() >= 3; }));
    try
    {
        worker.Start();
        ADD_FAILURE() << "a second Start was accepted";
    }
    catch (const InvalidOperationException& e)
    {
        EXPECT_EQ("WorkerThread is already running.", e.GetMessage());
    }
    worker.Stop();
    EXPECT_EQ(ThreadState::Exited, worker.GetState());
    const int afterStop = calls.load();

    worker.Start();
    EXPECT_TRUE(WaitUntilTrue([&] { return calls.load() > afterStop; }));
    worker.Stop();
    worker.Stop(); // a stopped worker stays stopped
}

// An interrupt ends the pause at once instead of after the idle time.
TEST_F(WorkerThreadTest, StopEndsALongPauseAtOnce)
{
    std::atomic<int> calls{0};
    WorkerThread worker([&] { ++calls; }, OneHourMs, "LongPause");
    worker.Start();
    ASSERT_TRUE(WaitUntilTrue([&] { return calls.load() == 1 && worker.GetState() == ThreadState::WaitSleepJoin; }));

    const auto begin = Clock::now();
    worker.Stop();
    // Generous, for a loaded machine: far below the idle time, which is what
    // the stop has to cut short.
    EXPECT_LT(Clock::now() - begin, std::chrono::minutes(1));
    EXPECT_EQ(1, calls.load());
    EXPECT_EQ(ThreadState::Exited, worker.GetState());
}

// Regression: Stop called by the work itself joined the worker's own thread.
TEST_F(WorkerThreadTest, StopCalledByTheWorkEndsTheLoopAndAllowsANewStart)
{
    WorkerThread* self = nullptr;
    std::atomic<int> calls{0};
    std::atomic<bool> stopReturned{false};
    WorkerThread worker([&] {
        ++calls;
        self->Stop();
        stopReturned = true;
    }, 1, "SelfStop");
    self = &worker;

    worker.Start();
    ASSERT_TRUE(WaitUntilTrue([&] { return worker.GetState() == ThreadState::Exited; }));
    EXPECT_TRUE(stopReturned.load());
    EXPECT_EQ(1, calls.load());

    worker.Start();
    EXPECT_TRUE(WaitUntilTrue([&] { return calls.load() == 2 && worker.GetState() == ThreadState::Exited; }));
}

// Regression: destroying a worker that was not stopped freed the work
// delegate while the loop still called it.
TEST_F(WorkerThreadTest, DestroyingARunningWorkerEndsTheLoopFirst)
{
    std::atomic<int> calls{0};
    {
        WorkerThread busy([&] { ++calls; }, 0, "Busy");
        busy.Start();
        ASSERT_TRUE(WaitUntilTrue([&] { return calls.load() > 10; }));
    }
    const int afterDestruction = calls.load();
    {
        WorkerThread pausing([&] { ++calls; }, OneHourMs, "Pausing");
        pausing.Start();
        ASSERT_TRUE(WaitUntilTrue([&] { return calls.load() > afterDestruction; }));
    }
    EXPECT_EQ(afterDestruction + 1, calls.load());
}

} // namespace
