// Threads: the start handshake and restarts, joins and cancellation, names and
// settings, sleeping and interruption, what escapes a routine, and that
// threads do not leak.
#include "Kiv/System/Commons/Threading/Thread.hpp"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"
#include "Kiv/System/Commons/ThreadInterruptException.hpp"
#include "Kiv/System/Commons/Threading/TaskQueue.hpp"
#include "Kiv/System/Commons/Threading/ThreadSettings.hpp"
#include "Kiv/System/Commons/Threading/ThreadState.hpp"
#include "Kiv/System/Commons/Threading/WorkerThread.hpp"
#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/Internal/Linux/LinuxServiceFactory.hpp"
#include "Kiv/System/Ve/Tests/ThreadObservation.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

using Kiv::System::Commons::Threading::Thread;

// Named (not anonymous) and not static: the program exports these functions,
// so their names appear in the stack frames a default thread name is made of.
namespace KivThreadNaming
{

[[gnu::noipa]] Thread* MakeUnnamedThread(const Thread::Runner& runner)
{
    return new Thread(runner);
}

} // namespace KivThreadNaming

[[gnu::noipa]] Thread* KivMkThread(const Thread::Runner& runner)
{
    Kiv::System::Commons::Threading::ThreadSettings settings; // empty name
    return new Thread(runner, settings);
}

namespace
{

using namespace Kiv::System::Commons::Threading;
using Kiv::System::Commons::ThreadInterruptException;
using Kiv::System::Commons::Diagnostics::Logging::Tests::LoggingTest;
using Kiv::System::Ve::Tests::CountThreadsOfProcess;
using Kiv::System::Ve::Tests::ReadThreadName;
using Kiv::System::Ve::Tests::WaitUntilTrue;
using Clock = std::chrono::steady_clock;

constexpr int Log4cplusError = 40000;

ThreadSettings Named(const char* name)
{
    ThreadSettings settings;
    settings.Name = name;
    return settings;
}

pid_t OwnTid()
{
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

using ThreadTest = Kiv::System::Ve::Tests::VeTest;

// Cancelled at a cancellation point of the C library itself. (A cancellation
// inside the layer's waits is unwound through instrumented frames without
// their epilogues, which the address sanitizer's own checks cannot follow.)
[[noreturn]] void WaitForCancellation()
{
    for (;;)
    {
        ::usleep(1000);
    }
}

TEST(ThreadStateTest, NamesAreWrittenAndReadThroughTheNameTable)
{
    const std::vector<std::pair<ThreadState, std::string>> table = {
        {ThreadState::Running, "Running"},     {ThreadState::Stopped, "Stopped"},
        {ThreadState::WaitSleepJoin, "WaitSleepJoin"}, {ThreadState::Interrupted, "Interrupted"},
        {ThreadState::Canceled, "Canceled"},   {ThreadState::Exited, "Exited"},
    };
    for (const auto& [value, name] : table)
    {
        std::ostringstream out;
        out << value;
        EXPECT_EQ(name, out.str());
        std::istringstream in(name);
        ThreadState read = value == ThreadState::Running ? ThreadState::Exited : ThreadState::Running;
        in >> read;
        EXPECT_FALSE(in.fail()) << name;
        EXPECT_EQ(value, read) << name;
    }

    std::istringstream canceled("Canceled");
    ThreadState read = ThreadState::Running;
    canceled >> read;
    EXPECT_EQ(4u, static_cast<std::uint32_t>(read));

    for (const char* word : {"canceled", "Exit", "5"})
    {
        std::istringstream in(word);
        ThreadState unchanged = ThreadState::Stopped;
        in >> unchanged;
        EXPECT_TRUE(in.fail()) << word;
        EXPECT_EQ(ThreadState::Stopped, unchanged) << word;
    }

    std::ostringstream unknown;
    unknown << static_cast<ThreadState>(9);
    EXPECT_EQ("9", unknown.str());
    EXPECT_TRUE(unknown.fail());
}

TEST_F(ThreadTest, ARestartedThreadRunsAgainOnTheSameSystemThread)
{
    std::atomic<int> runs{0};
    std::vector<pid_t> tids;
    Thread thread([&](void* argument) {
        EXPECT_EQ(static_cast<void*>(&runs), argument);
        tids.push_back(OwnTid());
        ++runs;
    }, &runs, Named("Restarted"));
    EXPECT_EQ(ThreadState::Stopped, thread.GetState());
    EXPECT_FALSE(thread.IsJoinable());

    for (int run = 1; run <= 3; ++run)
    {
        thread.Start();
        thread.Join();
        EXPECT_EQ(run, runs.load());
        EXPECT_EQ(ThreadState::Exited, thread.GetState());
    }
    ASSERT_EQ(3u, tids.size());
    EXPECT_EQ(tids[0], tids[1]);
    EXPECT_EQ(tids[0], tids[2]);
}

TEST_F(ThreadTest, StartWhileRunningDoesNothingAndStartReturnsOnlyOnceTheRoutineRuns)
{
    std::atomic<bool> inRoutine{false};
    std::atomic<bool> release{false};
    std::atomic<int> runs{0};
    Thread thread([&](void*) {
        ++runs;
        inRoutine = true;
        while (!release)
        {
            Thread::Sleep(1);
        }
    }, Named("StartTwice"));

    thread.Start();
    EXPECT_TRUE(thread.IsJoinable());
    thread.Start();
    EXPECT_TRUE(WaitUntilTrue([&] { return inRoutine.load(); }));
    release = true;
    thread.Join();
    EXPECT_EQ(1, runs.load());
    EXPECT_FALSE(thread.IsJoinable());
}

TEST_F(ThreadTest, JoinAndTerminateOfAThreadThatDoesNotRunReturnAtOnce)
{
    Thread thread([](void*) {}, Named("Idle"));
    thread.Join();
    thread.Terminate();
    EXPECT_EQ(ThreadState::Stopped, thread.GetState());

    thread.Start();
    thread.Join();
    thread.Terminate();
    thread.Join();
    EXPECT_EQ(ThreadState::Exited, thread.GetState());
}

// Regression: a routine that joined its own Thread waited for its own end.
TEST_F(ThreadTest, JoinCalledByTheThreadsOwnRoutineReturns)
{
    Thread* self = nullptr;
    std::atomic<bool> joined{false};
    Thread thread([&](void*) {
        self->Join();
        joined = true;
    }, Named("SelfJoin"));
    self = &thread;
    thread.Start();
    ASSERT_TRUE(WaitUntilTrue([&] { return joined.load(); }));
    thread.Join();
    EXPECT_EQ(ThreadState::Exited, thread.GetState());
}

TEST_F(ThreadTest, TerminateCancelsARunningThreadAndStartMakesANewOne)
{
    const std::size_t before = CountThreadsOfProcess();
    std::atomic<int> runs{0};
    std::vector<ThreadState> states;
    std::size_t threadsWhileRestarted = 0;
    testing::internal::CaptureStdout(); // without a log manager the cancellations are reported there
    {
        Thread thread([&](void*) {
            ++runs;
            WaitForCancellation();
        }, Named("Canceled"));
        for (int round = 1; round <= 4; ++round)
        {
            thread.Start();
            WaitUntilTrue([&] { return runs.load() == round; });
            thread.Terminate();
            states.push_back(thread.GetState());
            thread.Join(); // returns at once on a cancelled thread
            thread.Terminate();
        }
        // Each restart joined the cancelled thread before making the next one.
        threadsWhileRestarted = CountThreadsOfProcess();
    }
    const std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_EQ(4, runs.load());
    EXPECT_EQ(std::vector<ThreadState>(4, ThreadState::Canceled), states);
    EXPECT_LE(threadsWhileRestarted, before + 1);
    EXPECT_TRUE(WaitUntilTrue([&] { return CountThreadsOfProcess() == before; }));
    std::size_t reports = 0;
    const std::string line = "Exception 'abi::__forced_unwind' in thread Canceled occured.\n";
    for (std::size_t at = printed.find(line); at != std::string::npos; at = printed.find(line, at + 1))
    {
        ++reports;
    }
    EXPECT_EQ(4u, reports) << printed;
}

TEST_F(ThreadTest, ThreadsCarryTheirSettingsAndNames)
{
    std::atomic<pid_t> tid{0};
    std::atomic<bool> release{false};
    const std::uint32_t cpu = Kiv::System::Ve::Tests::FirstAllowedCpuMask();
    ThreadSettings settings = Named("AVeryLongThreadNameIndeed");
    settings.CpuAffinity = cpu;
    settings.StackSize = 512 * 1024;
    Thread thread([&](void*) {
        tid = OwnTid();
        while (!release)
        {
            Thread::Sleep(1);
        }
    }, settings);

    EXPECT_EQ("AVeryLongThread", thread.GetName());
    EXPECT_EQ(0u, thread.GetPriority());
    EXPECT_EQ(cpu, thread.GetCpuAffinity());
    EXPECT_EQ(512u * 1024u, thread.GetStackSize());
    // The system thread exists from construction on.
    EXPECT_THROW(thread.SetStackSize(1024 * 1024), Kiv::System::Ve::Exceptions::VeException);

    thread.Start();
    EXPECT_TRUE(WaitUntilTrue([&] { return tid.load() != 0; }));
    EXPECT_EQ("AVeryLongThread", ReadThreadName(tid));
    thread.SetName("Renamed");
    EXPECT_EQ("Renamed", thread.GetName());
    EXPECT_EQ("Renamed", ReadThreadName(tid));
    release = true;
    thread.Join();
}

TEST_F(ThreadTest, AThreadWithoutANameIsNamedAfterTheFunctionThatMadeIt)
{
    const std::vector<std::pair<std::function<Thread*(const Thread::Runner&)>, std::string>> table = {
        // "KivThreadNaming.MakeUnnamedThread", cut to its last 14 characters
        {KivThreadNaming::MakeUnnamedThread, "$eUnnamedThread"},
        {KivMkThread, "$KivMkThread"},
    };
    for (const auto& [make, expected] : table)
    {
        std::atomic<pid_t> tid{0};
        std::unique_ptr<Thread> thread(make([&](void*) { tid = OwnTid(); }));
        EXPECT_EQ(expected, thread->GetName());
        thread->Start();
        thread->Join();
        EXPECT_EQ(expected, ReadThreadName(tid));
    }
}

TEST_F(ThreadTest, OnOtherThreadsTheStaticHelpersOnlySleep)
{
    // Not a Thread: no state to set and no interruption to raise.
    Thread::SetStateOfCurrentThread(ThreadState::WaitSleepJoin);
    Thread::CheckInterruptOfCurrentThread();
    Thread::Sleep(1);
    EXPECT_NE(0u, Thread::GetCurrentThreadId());
}

TEST_F(ThreadTest, ASleepingThreadReadsWaitSleepJoinAndRunningAfterwards)
{
    Thread* self = nullptr;
    std::atomic<bool> release{false};
    std::vector<ThreadState> seen;
    Thread thread([&](void*) {
        seen.push_back(self->GetState());
        while (!release)
        {
            Thread::Sleep(2);
        }
        seen.push_back(self->GetState());
    }, Named("Sleeper"));
    self = &thread;
    thread.Start();
    EXPECT_TRUE(WaitUntilTrue([&] { return thread.GetState() == ThreadState::WaitSleepJoin; }));
    release = true;
    EXPECT_TRUE(WaitUntilTrue([&] { return thread.GetState() == ThreadState::Exited; }));
    EXPECT_EQ((std::vector<ThreadState>{ThreadState::Running, ThreadState::Running}), seen);
}

TEST_F(ThreadTest, DestroyingASleepingThreadInterruptsTheSleep)
{
    std::atomic<bool> sleeping{false};
    std::atomic<bool> interrupted{false};
    const auto begin = Clock::now();
    {
        Thread thread([&](void*) {
            sleeping = true;
            try
            {
                Thread::Sleep(3600 * 1000);
            }
            catch (const ThreadInterruptException& e)
            {
                EXPECT_EQ("Thread was interrupted", e.GetMessage());
                interrupted = true;
                throw;
            }
        }, Named("LongSleep"));
        thread.Start();
        ASSERT_TRUE(WaitUntilTrue([&] { return sleeping.load() && thread.GetState() == ThreadState::WaitSleepJoin; }));
    }
    EXPECT_TRUE(interrupted.load());
    // Far below the hour the sleep asked for.
    EXPECT_LT(Clock::now() - begin, std::chrono::minutes(5));
}

// The table of what can escape a routine and what the thread reports.
enum class Reported
{
    Text,    // "Exception occurs in thread ..." with the text
    Unknown, // "Unknown exception occurs in thread ..."
    Nothing,
};

struct Escape
{
    const char* description;
    Reported reported;
    // Throws; before that it stores the text the report carries.
    std::function<void(std::string&)> throwIt;
};

std::vector<Escape> Escapes()
{
    return {
        {"String", Reported::Text,
         [](std::string& text) {
             text = "a string was thrown";
             throw Kiv::String(text.c_str());
         }},
        {"Kiv::Exception", Reported::Text,
         [](std::string& text) {
             const Kiv::Exception e("a root exception");
             text = e.ToString().GetStdString();
             throw e;
         }},
        {"InvalidOperationException", Reported::Text,
         [](std::string& text) {
             const Kiv::System::Commons::InvalidOperationException e("not now");
             text = e.ToString().GetStdString();
             throw e;
         }},
        {"std::exception", Reported::Text,
         [](std::string& text) {
             text = "a standard error";
             throw std::runtime_error(text);
         }},
        {"anything else", Reported::Unknown, [](std::string&) { throw 42; }},
        {"ThreadInterruptException", Reported::Nothing,
         [](std::string&) { throw ThreadInterruptException("Thread was interrupted"); }},
    };
}

std::vector<std::string> ExpectedLog(const Escape& escape, const std::string& name, const std::string& text)
{
    switch (escape.reported)
    {
    case Reported::Text:
        return {"Exception occurs in thread " + name + ": " + text};
    case Reported::Unknown:
        return {"Unknown exception occurs in thread '" + name + "'."};
    case Reported::Nothing:
        break;
    }
    return {};
}

std::string ExpectedPrint(const Escape& escape, const std::string& name, const std::string& text)
{
    switch (escape.reported)
    {
    case Reported::Text:
        return "Exception occurs in thread " + name + " : " + text + "\n";
    case Reported::Unknown:
        return "Unknown exception occurs in thread " + name + "\n";
    case Reported::Nothing:
        break;
    }
    return "";
}

using ThreadLoggingTest = LoggingTest;

TEST_F(ThreadLoggingTest, WhatEscapesARoutineIsLoggedOnceAndTheThreadCanRunAgain)
{
    for (const Escape& escape : Escapes())
    {
        SCOPED_TRACE(escape.description);
        const auto before = this->recorder->GetEntries().size();
        std::atomic<int> runs{0};
        std::string text;
        Thread thread([&](void*) {
            ++runs;
            escape.throwIt(text);
        }, Named("Escaping"));
        thread.Start();
        thread.Join();
        EXPECT_EQ(ThreadState::Exited, thread.GetState());

        const auto entries = this->recorder->GetEntries();
        std::vector<std::string> added;
        for (std::size_t i = before; i < entries.size(); ++i)
        {
            EXPECT_EQ("Kiv.System.Commons.Threading.Thread", entries[i].loggerName);
            EXPECT_EQ(Log4cplusError, entries[i].level);
            added.push_back(entries[i].message);
        }
        EXPECT_EQ(ExpectedLog(escape, "Escaping", text), added);

        thread.Start();
        thread.Join();
        EXPECT_EQ(2, runs.load());
    }
}

TEST_F(ThreadTest, WithoutALogManagerWhatEscapesARoutineGoesToStandardOutput)
{
    for (const Escape& escape : Escapes())
    {
        SCOPED_TRACE(escape.description);
        std::string text;
        Thread thread([&](void*) { escape.throwIt(text); }, Named("Printing"));
        testing::internal::CaptureStdout();
        thread.Start();
        thread.Join();
        EXPECT_EQ(ExpectedPrint(escape, "Printing", text), testing::internal::GetCapturedStdout());
        EXPECT_EQ(ThreadState::Exited, thread.GetState());
    }
}

TEST_F(ThreadTest, TheFactoryMustExist)
{
    Kiv::System::Ve::Internal::ServiceFactory::DisposeServiceFactory();
    EXPECT_THROW(Thread([](void*) {}, Named("NoFactory")), Kiv::Exception);
    Kiv::System::Ve::Internal::ServiceFactory::CreateServiceFactory();
}

// A factory that has no thread services to give.
class FactoryWithoutThreads : public Kiv::System::Ve::Internal::Linux::LinuxServiceFactory
{
public:
    using LinuxServiceFactory::CreateThread;

    Kiv::System::Ve::IThreadService* CreateThread(ThreadStartRoutine, void*, const Kiv::String&, std::uint32_t,
                                                  std::uint32_t, std::uint32_t) override
    {
        return nullptr;
    }
};

TEST_F(ThreadTest, WithoutAThreadServiceThereIsNoThread)
{
    Kiv::System::Ve::Internal::ServiceFactory::DisposeServiceFactory();
    Kiv::System::Ve::Internal::ServiceFactory::CreateInstance<FactoryWithoutThreads>();
    try
    {
        Thread thread([](void*) {}, Named("NoService"));
        ADD_FAILURE() << "a Thread without a thread service was made";
    }
    catch (const Kiv::System::Commons::InvalidOperationException& e)
    {
        EXPECT_EQ("Can not create Thread Service.", e.GetMessage());
    }
    // What the constructor had made is gone again.
    EXPECT_EQ(0u, GetServiceFactory().GetStatistics().GetNumOfObjectsCreated());
    Kiv::System::Ve::Internal::ServiceFactory::DisposeServiceFactory();
    Kiv::System::Ve::Internal::ServiceFactory::CreateServiceFactory();
}

// Start/stop cycles of every kind of thread give back every system thread.
TEST_F(ThreadTest, HundredStartStopCyclesLeaveTheThreadCountUnchanged)
{
    const std::vector<std::pair<const char*, std::function<void()>>> cycles = {
        {"Thread",
         [] {
             Thread thread([](void*) {}, Named("Cycle"));
             thread.Start();
             thread.Join();
         }},
        {"Thread terminated",
         [] {
             Thread thread([](void*) { WaitForCancellation(); }, Named("CycleCancel"));
             thread.Start();
             thread.Terminate();
         }},
        {"WorkerThread",
         [] {
             WorkerThread worker([] {}, 1000, "CycleWorker");
             worker.Start();
             worker.Stop();
         }},
        {"TaskQueue",
         [] {
             TaskQueue queue("CycleQueue");
             queue.Start();
             queue.EnqueueTask([] {});
             queue.Stop();
         }},
        {"never started", [] { Thread thread([](void*) {}, Named("CycleIdle")); }},
    };
    testing::internal::CaptureStdout(); // cancellations are reported there
    const std::size_t before = CountThreadsOfProcess();
    for (const auto& [kind, cycle] : cycles)
    {
        for (int i = 0; i < 100; ++i)
        {
            cycle();
        }
        EXPECT_TRUE(WaitUntilTrue([&] { return CountThreadsOfProcess() == before; }))
            << kind << ": " << CountThreadsOfProcess() << " threads, " << before << " before";
    }
    testing::internal::GetCapturedStdout();
}

} // namespace
