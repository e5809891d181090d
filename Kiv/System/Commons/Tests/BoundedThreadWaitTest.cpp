// Waits on threads end: Join, TaskThread::Stop and the destructors of Thread
// and TaskThread give up after the thread's stop limit, log the thread that
// still runs, and leave nothing behind that the thread touches once it ends.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>

#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"
#include "Kiv/System/Commons/Threading/TaskThread.hpp"
#include "Kiv/System/Commons/Threading/Thread.hpp"
#include "Kiv/System/Commons/Threading/ThreadSettings.hpp"
#include "Kiv/System/Ve/Tests/ThreadObservation.hpp"

namespace
{

using namespace Kiv::System::Commons::Threading;
using Kiv::System::Commons::Diagnostics::Logging::Tests::LoggingTest;
using Kiv::System::Ve::Tests::BaselineThreadCount;
using Kiv::System::Ve::Tests::CountThreadsOfProcess;
using Kiv::System::Ve::Tests::WaitUntilTrue;
using Clock = std::chrono::steady_clock;

constexpr int Log4cplusError = 40000;
constexpr std::chrono::milliseconds shortLimit{200};
constexpr std::chrono::seconds generous{60};

ThreadSettings Named(const char* name)
{
    ThreadSettings settings;
    settings.Name = name;
    return settings;
}

// A routine that stays inside until the test lets it go. It lives on the heap
// and is shared with the routine, so that it outlives an abandoned thread.
struct Gate
{
    std::promise<void> open;
    std::shared_future<void> opened{open.get_future().share()};
    std::atomic<bool> entered{false};
    std::atomic<bool> left{false};

    void Pass()
    {
        this->entered = true;
        this->opened.wait();
        this->left = true;
    }
};

class BoundedThreadWaitTest : public LoggingTest
{
protected:
    // Whether an Error line of the thread's class logger names the thread.
    bool ErrorNames(const char* loggerName, const std::string& threadName)
    {
        for (const auto& entry : this->recorder->GetEntries())
        {
            if (entry.loggerName == loggerName && entry.level == Log4cplusError &&
                entry.message.find(threadName) != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }
};

// Pins that Join of a routine that does not end returns after the limit and
// logs the thread, and that a later Join still sees the real end.
TEST_F(BoundedThreadWaitTest, JoinOfARoutineThatDoesNotEndReturnsAfterTheLimit)
{
    auto gate = std::make_shared<Gate>();
    Thread thread([gate](void*) { gate->Pass(); }, Named("StuckJoin"));
    thread.SetStopLimit(shortLimit);
    thread.Start();
    ASSERT_TRUE(WaitUntilTrue([&] { return gate->entered.load(); }));

    const auto begin = Clock::now();
    thread.Join();
    EXPECT_LT(Clock::now() - begin, generous);
    EXPECT_FALSE(gate->left.load());
    EXPECT_TRUE(ErrorNames("Kiv.System.Commons.Threading.Thread", "StuckJoin"));

    gate->open.set_value();
    thread.SetStopLimit(generous);
    thread.Join();
    EXPECT_TRUE(gate->left.load());
    EXPECT_EQ(ThreadState::Exited, thread.GetState());
}

// Pins that destroying a Thread whose routine does not end returns after the
// limit, and that the routine, once it ends, touches nothing of the object
// (the address sanitizer sees any such use).
TEST_F(BoundedThreadWaitTest, DestroyingAThreadWhoseRoutineDoesNotEndReturnsAfterTheLimit)
{
    auto gate = std::make_shared<Gate>();
    const std::size_t before = BaselineThreadCount();
    auto thread = std::make_unique<Thread>([gate](void*) { gate->Pass(); }, Named("StuckDtor"));
    thread->SetStopLimit(shortLimit);
    thread->Start();
    ASSERT_TRUE(WaitUntilTrue([&] { return gate->entered.load(); }));

    const auto begin = Clock::now();
    thread.reset();
    EXPECT_LT(Clock::now() - begin, generous);
    EXPECT_TRUE(ErrorNames("Kiv.System.Commons.Threading.Thread", "StuckDtor"));

    gate->open.set_value();
    EXPECT_TRUE(WaitUntilTrue([&] { return CountThreadsOfProcess() == before; }, generous))
        << "the abandoned thread did not end once its routine returned";
}

// Pins the same for a task thread: Stop and the destructor return after the
// limit while the task hangs, and the task thread ends cleanly afterwards.
TEST_F(BoundedThreadWaitTest, StopAndDestructionOfATaskThreadWithAHangingTaskAreBounded)
{
    auto gate = std::make_shared<Gate>();
    const std::size_t before = BaselineThreadCount();
    auto thread = std::make_unique<TaskThread>([gate] { gate->Pass(); }, Named("StuckTask"));
    thread->SetStopLimit(shortLimit);
    thread->Start();
    thread->GetEvent().Set();
    ASSERT_TRUE(WaitUntilTrue([&] { return gate->entered.load(); }));

    auto begin = Clock::now();
    thread->Stop();
    EXPECT_LT(Clock::now() - begin, generous);
    EXPECT_TRUE(ErrorNames("Kiv.System.Commons.Threading.Thread", "StuckTask"));

    begin = Clock::now();
    thread.reset();
    EXPECT_LT(Clock::now() - begin, generous);

    gate->open.set_value();
    EXPECT_TRUE(WaitUntilTrue([&] { return CountThreadsOfProcess() == before; }, generous))
        << "the abandoned task thread did not end once its task returned";
}

// Pins that a routine that ends within the limit is waited for as before:
// destruction after a quick Join leaves no thread and logs nothing.
TEST_F(BoundedThreadWaitTest, ARoutineThatEndsInTimeIsWaitedForWithoutAReport)
{
    const std::size_t before = BaselineThreadCount();
    {
        TaskThread thread([] {}, Named("QuickTask"));
        thread.SetStopLimit(generous);
        thread.Start();
        thread.GetEvent().Set();
        thread.Stop();
    }
    EXPECT_TRUE(WaitUntilTrue([&] { return CountThreadsOfProcess() == before; }));
    EXPECT_FALSE(ErrorNames("Kiv.System.Commons.Threading.Thread", "QuickTask"));
}

} // namespace
