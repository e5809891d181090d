// Task queues and task threads: order and passes, failures of tasks, the
// outside mutex, stopping (also from a task), interruption and destruction.
#include "Kiv/System/Commons/Threading/TaskQueue.hpp"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"
#include "Kiv/System/Commons/ThreadInterruptException.hpp"
#include "Kiv/System/Commons/Threading/AutoResetEvent.hpp"
#include "Kiv/System/Commons/Threading/Mutex.hpp"
#include "Kiv/System/Commons/Threading/TaskThread.hpp"
#include "Kiv/System/Commons/Threading/Thread.hpp"
#include "Kiv/System/Commons/Threading/ThreadSettings.hpp"
#include "Kiv/System/Commons/Threading/ThreadState.hpp"
#include "Kiv/System/Ve/Tests/ThreadObservation.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

namespace
{

using namespace Kiv::System::Commons::Threading;
using Kiv::System::Commons::ThreadInterruptException;
using Kiv::System::Commons::Diagnostics::Logging::Tests::LoggingTest;
using Kiv::System::Ve::Tests::WaitUntilTrue;

constexpr int Log4cplusError = 40000;

// What the tasks did, in order; tasks run on the queue's thread.
class Journal
{
public:
    void Add(const std::string& entry)
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        this->entries.push_back(entry);
    }

    std::vector<std::string> Get() const
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        return this->entries;
    }

    std::size_t Size() const
    {
        return this->Get().size();
    }

    std::function<void()> Task(const std::string& entry)
    {
        return [this, entry] { this->Add(entry); };
    }

private:
    mutable std::mutex mutex;
    std::vector<std::string> entries;
};

using TaskQueueTest = Kiv::System::Ve::Tests::VeTest;

// Whether the kernel has the thread sleeping (state "S" in its stat line).
bool IsBlocked(pid_t tid)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'S';
}

TEST_F(TaskQueueTest, TasksQueuedBeforeTheStartRunInTheirOrderAfterIt)
{
    Journal journal;
    TaskQueue queue("Ordered");
    EXPECT_EQ("Ordered", queue.GetThread().GetName());
    for (const char* name : {"A", "B", "C"})
    {
        queue.EnqueueTask(journal.Task(name));
    }
    EXPECT_EQ(3u, queue.GetTaskCount());
    EXPECT_EQ(ThreadState::Stopped, queue.GetThread().GetState());

    queue.Start();
    ASSERT_TRUE(WaitUntilTrue([&] { return journal.Size() == 3; }));
    for (const char* name : {"D", "E"})
    {
        queue.EnqueueTask(journal.Task(name));
    }
    ASSERT_TRUE(WaitUntilTrue([&] { return journal.Size() == 5; }));
    queue.Stop();
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C", "D", "E"}), journal.Get());
    EXPECT_EQ(0u, queue.GetTaskCount());
}

TEST_F(TaskQueueTest, APassRunsOnlyTheTasksQueuedWhenItBegan)
{
    Journal journal;
    TaskQueue queue("Passes"); // not started: the test runs the passes itself
    queue.EnqueueTask([&] {
        journal.Add("A");
        queue.EnqueueTask(journal.Task("added by A"));
    });
    queue.EnqueueTask(journal.Task("B"));

    queue.ProcessTasks();
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), journal.Get());
    EXPECT_EQ(1u, queue.GetTaskCount());
    queue.ProcessTasks();
    EXPECT_EQ((std::vector<std::string>{"A", "B", "added by A"}), journal.Get());

    // A count beyond the queue only finds it empty.
    queue.ProcessTasksInternal(5);
    std::function<void()> none;
    EXPECT_FALSE(queue.DequeueTask(none));
}

TEST_F(TaskQueueTest, ANamedTaskVariableIsMovedIntoTheQueue)
{
    Journal journal;
    TaskQueue queue("Moved");
    std::function<void()> task = journal.Task("moved");
    queue.EnqueueTask(task);
    EXPECT_FALSE(task);
    queue.ProcessTasks();
    EXPECT_EQ(std::vector<std::string>{"moved"}, journal.Get());
}

TEST_F(TaskQueueTest, WhileTheOwnerHoldsTheOutsideMutexNoTaskRuns)
{
    Journal journal;
    Mutex outside(false);
    TaskQueue queue("Synced", outside);
    queue.Start();

    ASSERT_TRUE(WaitUntilTrue([&] { return queue.GetThread().GetState() == ThreadState::WaitSleepJoin; }));
    outside.Lock();
    queue.EnqueueTask(journal.Task("waited"));
    EXPECT_EQ(1u, queue.GetTaskCount());
    // Woken, the thread has begun its pass and waits for the mutex.
    ASSERT_TRUE(WaitUntilTrue([&] { return queue.GetThread().GetState() == ThreadState::Running; }));
    Thread::Sleep(20);
    EXPECT_EQ(0u, journal.Size());
    EXPECT_EQ(1u, queue.GetTaskCount());
    outside.Unlock();

    EXPECT_TRUE(WaitUntilTrue([&] { return journal.Size() == 1; }));
    queue.Stop();
}

using TaskQueueLoggingTest = LoggingTest;

TEST_F(TaskQueueLoggingTest, AFailingTaskIsLoggedAndTheNextTaskRuns)
{
    Journal journal;
    TaskQueue queue("Failing");
    const Kiv::Exception rootException("a root failure");
    const Kiv::System::Commons::InvalidOperationException familyException("not now");
    std::string badCall;
    try
    {
        std::function<void()>()();
    }
    catch (const std::exception& e)
    {
        badCall = e.what();
    }

    queue.EnqueueTask([] { throw Kiv::String("a thrown text"); });
    queue.EnqueueTask([&] { throw rootException; });
    queue.EnqueueTask([&] { throw familyException; });
    queue.EnqueueTask([] { throw std::runtime_error("a standard failure"); });
    queue.EnqueueTask(std::function<void()>());
    queue.EnqueueTask([] { throw 7; });
    queue.EnqueueTask(journal.Task("after the failures"));
    queue.ProcessTasks();

    EXPECT_EQ(std::vector<std::string>{"after the failures"}, journal.Get());
    const std::vector<std::string> expected = {
        "Exception occurs: a thrown text",
        "Exception occurs: " + rootException.ToString().GetStdString(),
        "Exception occurs: " + familyException.ToString().GetStdString(),
        "Exception occurs: a standard failure",
        "Exception occurs: " + badCall,
        "Unknown exception occurs.",
    };
    EXPECT_EQ(expected, this->recorder->GetMessages());
    for (const auto& entry : this->recorder->GetEntries())
    {
        EXPECT_EQ("Kiv.System.Commons.Threading.TaskQueue", entry.loggerName);
        EXPECT_EQ(Log4cplusError, entry.level);
    }
}

TEST_F(TaskQueueTest, WithoutALogManagerAFailingTaskGoesToStandardOutput)
{
    TaskQueue queue("Printing");
    queue.EnqueueTask([] { throw std::runtime_error("printed failure"); });
    queue.EnqueueTask([] { throw 7; });
    testing::internal::CaptureStdout();
    queue.ProcessTasks();
    EXPECT_EQ("Exception occurs: printed failure\nUnknown exception occurs.\n", testing::internal::GetCapturedStdout());
}

TEST_F(TaskQueueTest, AStoppedQueueKeepsItsTasksAndRunsNoMore)
{
    Journal journal;
    TaskQueue queue("Stopped");
    queue.Start();
    queue.EnqueueTask(journal.Task("before"));
    ASSERT_TRUE(WaitUntilTrue([&] { return journal.Size() == 1; }));
    queue.Stop();
    EXPECT_EQ(ThreadState::Exited, queue.GetThread().GetState());

    queue.EnqueueTask(journal.Task("after"));
    queue.Start(); // the stop request stays: the routine returns at once
    EXPECT_TRUE(WaitUntilTrue([&] { return queue.GetThread().GetState() == ThreadState::Exited; }));
    EXPECT_EQ(std::vector<std::string>{"before"}, journal.Get());
    EXPECT_EQ(1u, queue.GetTaskCount());
}

// Regression: Stop called by a task of the queue waited for the queue's
// thread to end, which could only happen after that task returned: it spun
// forever.
TEST_F(TaskQueueTest, StopCalledByATaskOfTheQueueReturnsAndEndsThePass)
{
    Journal journal;
    TaskQueue queue("SelfStop");
    queue.EnqueueTask([&] {
        queue.Stop();
        journal.Add("Stop returned");
    });
    queue.EnqueueTask(journal.Task("rest of the pass"));
    queue.Start();

    const bool ended = WaitUntilTrue([&] { return queue.GetThread().GetState() == ThreadState::Exited; });
    if (!ended)
    {
        // A spinning Stop sleeps in steps: an interruption ends it, so the
        // test can finish.
        queue.GetThread().Interrupt();
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ((std::vector<std::string>{"Stop returned", "rest of the pass"}), journal.Get());

    queue.EnqueueTask(journal.Task("not run"));
    EXPECT_EQ(1u, queue.GetTaskCount());
}

TEST_F(TaskQueueTest, InterruptEndsASleepInsideATaskAndTheQueueGoesOn)
{
    Journal journal;
    TaskQueue queue("Interrupted");
    queue.Start();
    std::atomic<bool> sleeping{false};
    queue.EnqueueTask([&] {
        sleeping = true;
        try
        {
            Thread::Sleep(3600 * 1000);
            journal.Add("slept an hour");
        }
        catch (const ThreadInterruptException&)
        {
            journal.Add("interrupted");
        }
    });
    ASSERT_TRUE(WaitUntilTrue([&] { return sleeping.load() && queue.GetThread().GetState() == ThreadState::WaitSleepJoin; }));
    queue.GetThread().Interrupt();
    EXPECT_TRUE(WaitUntilTrue([&] { return journal.Size() == 1; }));

    queue.EnqueueTask(journal.Task("next"));
    EXPECT_TRUE(WaitUntilTrue([&] { return journal.Size() == 2; }));
    queue.Stop();
    EXPECT_EQ((std::vector<std::string>{"interrupted", "next"}), journal.Get());
}

// Regression: destroying a queue whose pass was running freed the queue's
// mutex and tasks under that pass.
TEST_F(TaskQueueTest, DestroyingAQueueLetsTheRunningPassFinishAndRunsNoQueuedTask)
{
    Journal journal;
    std::atomic<bool> inTask{false};
    std::atomic<bool> release{false};
    auto queue = std::make_unique<TaskQueue>("Destroyed");
    queue->EnqueueTask([&] {
        inTask = true;
        while (!release)
        {
            std::this_thread::yield();
        }
        journal.Add("first");
    });
    queue->EnqueueTask(journal.Task("second"));
    queue->Start();
    ASSERT_TRUE(WaitUntilTrue([&] { return inTask.load(); }));
    queue->EnqueueTask(journal.Task("queued later"));

    std::atomic<pid_t> destroyerTid{0};
    std::thread destroyer([&] {
        destroyerTid = static_cast<pid_t>(::syscall(SYS_gettid));
        queue.reset();
    });
    // The destructor asks the thread to stop first and then blocks until the
    // pass has ended; only then may the task go on.
    EXPECT_TRUE(WaitUntilTrue([&] { return destroyerTid != 0 && IsBlocked(destroyerTid); }));
    release = true;
    destroyer.join();
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), journal.Get());
}

TEST_F(TaskQueueTest, ATaskThreadRunsItsTaskOncePerSetEvent)
{
    std::atomic<int> runs{0};
    AutoResetEvent ran(false);
    ThreadSettings settings;
    settings.Name = "TaskThread";
    TaskThread thread([&] {
        ++runs;
        ran.Set();
    }, settings);
    thread.Start();
    for (int expected = 1; expected <= 3; ++expected)
    {
        thread.GetEvent().Set();
        ASSERT_TRUE(ran.WaitOne(60 * 1000));
        EXPECT_EQ(expected, runs.load());
    }
    thread.Stop();
    EXPECT_EQ(ThreadState::Exited, thread.GetState());
    EXPECT_EQ(3, runs.load());
}

TEST_F(TaskQueueTest, AnInterruptedWaitOnAnAutoResetEventEndsWithThreadInterruptException)
{
    AutoResetEvent never(false);
    std::atomic<bool> waiting{false};
    std::atomic<bool> interrupted{false};
    ThreadSettings settings;
    settings.Name = "EventWaiter";
    TaskThread thread([&] {
        waiting = true;
        try
        {
            never.WaitOne(0);
        }
        catch (const ThreadInterruptException& e)
        {
            EXPECT_EQ("Thread was interrupted", e.GetMessage());
            interrupted = true;
        }
    }, settings);
    thread.Start();
    thread.GetEvent().Set();
    ASSERT_TRUE(WaitUntilTrue([&] { return waiting.load() && thread.GetState() == ThreadState::WaitSleepJoin; }));
    thread.Interrupt();
    EXPECT_TRUE(WaitUntilTrue([&] { return interrupted.load(); }));
    thread.Stop();
}

} // namespace
