#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/IThreadService.hpp"
#include "Kiv/System/Ve/Internal/Linux/ThreadService.hpp"
#include "Kiv/System/Ve/Internal/ThreadServiceBase.hpp"
#include "Kiv/System/Ve/Tests/SynchronisationTestSupport.hpp"
#include "Kiv/System/Ve/Tests/ThreadObservation.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

namespace Kiv::System::Ve::Tests
{
namespace
{

using Exceptions::VeException;

// A routine that tells its kernel thread id and stays until released.
struct Probe
{
    std::atomic<pid_t> tid{0};
    std::atomic<bool> release{false};
    std::atomic<int> runs{0};
};

void* ParkRoutine(void* argument)
{
    auto* probe = static_cast<Probe*>(argument);
    probe->runs.fetch_add(1);
    probe->tid = gettid();
    while (!probe->release)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return nullptr;
}

void* ReturnAtOnce(void* argument)
{
    if (argument != nullptr)
    {
        static_cast<std::atomic<int>*>(argument)->fetch_add(1);
    }
    return nullptr;
}

class ThreadServiceTest : public VeTest
{
protected:
    std::unique_ptr<IThreadService> Create(void* (*routine)(void*), void* argument, const char* name,
                                           std::uint32_t priority = 0, std::uint32_t cpuAffinity = 0,
                                           std::uint32_t stackSize = 0)
    {
        return std::unique_ptr<IThreadService>(
            GetServiceFactory().CreateThread(routine, argument, name, priority, cpuAffinity, stackSize));
    }

    // Starts a parked thread and waits until it told its id.
    pid_t StartParked(IThreadService& thread, Probe& probe)
    {
        thread.StartThread();
        EXPECT_TRUE(WaitUntilTrue([&] { return probe.tid != 0; }));
        return probe.tid;
    }
};

TEST_F(ThreadServiceTest, SettingsAreVisibleToTheKernelFromTheStart)
{
    const std::uint32_t oneCpu = FirstAllowedCpuMask();
    const bool fifo = CanUseFifo();
    struct Case
    {
        const char* name;
        std::uint32_t priority;
        std::uint32_t cpuAffinity;
        std::uint32_t stackSize;
        const char* expectedName;
    };
    const std::vector<Case> cases = {
        {"kiv-plain", 0, 0, 0, "kiv-plain"},
        {"kiv-fifo-50", 50, oneCpu, 0, "kiv-fifo-50"},
        {"abcdefghijklmnopqrst", 0, oneCpu, 256 * 1024, "abcdefghijklmno"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.priority != 0 && !fifo)
        {
            continue;
        }
        Probe probe;
        auto thread = Create(&ParkRoutine, &probe, c.name, c.priority, c.cpuAffinity, c.stackSize);
        EXPECT_EQ(c.expectedName, std::string(thread->GetThreadName().c_str()));
        const pid_t tid = StartParked(*thread, probe);

        EXPECT_EQ(c.expectedName, ReadThreadName(tid));
        sched_param parameters{};
        ASSERT_EQ(0, sched_getparam(tid, &parameters));
        EXPECT_EQ(c.priority != 0 ? SCHED_FIFO : SCHED_OTHER, sched_getscheduler(tid));
        EXPECT_EQ(static_cast<int>(c.priority), parameters.sched_priority);
        // Without an affinity the thread keeps its creator's CPUs.
        EXPECT_EQ(c.cpuAffinity != 0 ? AllowedCpusOf(c.cpuAffinity) : CpusOf(0), CpusOf(tid));
        EXPECT_TRUE(thread->Joinable());

        probe.release = true;
        thread->Join();
        EXPECT_FALSE(thread->Joinable());
    }
}

struct Creator
{
    Internal::ServiceFactory* factory = nullptr;
    int childPolicy = -1;
};

void* CreateNormalChild(void* argument)
{
    auto* creator = static_cast<Creator*>(argument);
    Probe probe;
    std::unique_ptr<IThreadService> child(creator->factory->CreateThread(&ParkRoutine, &probe, "kiv-child", 0, 0, 0));
    child->StartThread();
    WaitUntilTrue([&] { return probe.tid != 0; });
    creator->childPolicy = sched_getscheduler(probe.tid);
    probe.release = true;
    child->Join();
    return nullptr;
}

TEST_F(ThreadServiceTest, SchedulingIsTheThreadsOwnNotItsCreators)
{
    if (!CanUseFifo())
    {
        GTEST_SKIP() << "needs real-time scheduling";
    }
    Creator creator{&GetServiceFactory()};
    auto fifoCreator = Create(&CreateNormalChild, &creator, "kiv-fifo-parent", 30);
    fifoCreator->StartThread();
    fifoCreator->Join();
    EXPECT_EQ(SCHED_OTHER, creator.childPolicy);
}

TEST_F(ThreadServiceTest, SettersChangeTheLiveThreadAndKeepTheOldValueOnFailure)
{
    Probe probe;
    auto thread = Create(&ParkRoutine, &probe, "kiv-live");
    const pid_t tid = StartParked(*thread, probe);

    thread->SetName("kiv-renamed-thread-long");
    EXPECT_EQ("kiv-renamed-thr", ReadThreadName(tid));
    EXPECT_EQ("kiv-renamed-thr", std::string(thread->GetThreadName().c_str()));

    const std::uint32_t oneCpu = FirstAllowedCpuMask();
    thread->SetCpuAffinity(oneCpu);
    EXPECT_EQ(AllowedCpusOf(oneCpu), CpusOf(tid));
    // 0 on a live thread stands for CPUs 0 to 9.
    thread->ChangeCpuAffinity(0);
    EXPECT_EQ(AllowedCpusOf(0x3FF), CpusOf(tid));

    if (CanUseFifo())
    {
        thread->SetPriority(20);
        EXPECT_EQ(SCHED_FIFO, sched_getscheduler(tid));
        EXPECT_EQ(20u, thread->GetPriority());
    }
    const std::uint32_t before = thread->GetPriority();
    EXPECT_EQ("ChangePriority: Could not change priority, linux error code: Invalid argument",
              MessageOf<VeException>([&] { thread->SetPriority(200); }));
    EXPECT_EQ(before, thread->GetPriority());
    thread->SetPriority(0);
    EXPECT_EQ(SCHED_OTHER, sched_getscheduler(tid));

    EXPECT_EQ("SetStackSize: Changing stacksize of an already created thread is not possible.",
              MessageOf<VeException>([&] { thread->SetStackSize(1 << 20); }));
    probe.release = true;
    thread->Join();
    // Still refused once the thread is gone; the other setters only store.
    EXPECT_EQ("SetStackSize: Changing stacksize of an already created thread is not possible.",
              MessageOf<VeException>([&] { thread->SetStackSize(1 << 20); }));
    thread->SetName("kiv-after-join");
    thread->SetPriority(7);
    EXPECT_EQ("kiv-after-join", std::string(thread->GetThreadName().c_str()));
    EXPECT_EQ(7u, thread->GetPriority());
}

TEST_F(ThreadServiceTest, JoinableFollowsTheLifecycleAndARestartReclaimsTheOldThread)
{
    std::atomic<int> runs{0};
    auto thread = Create(&ReturnAtOnce, &runs, "kiv-short");
    EXPECT_FALSE(thread->Joinable());
    const std::size_t threadsBefore = BaselineThreadCount();

    thread->StartThread();
    EXPECT_TRUE(WaitUntilTrue([&] { return !thread->Joinable(); })) << "false once the routine returned";
    // Not joined: the next start joins the old thread before making a new one.
    thread->StartThread();
    EXPECT_TRUE(WaitUntilTrue([&] { return runs == 2; }));
    thread->Join();
    EXPECT_FALSE(thread->Joinable());
    EXPECT_TRUE(WaitUntilTrue([&] { return CountThreadsOfProcess() == threadsBefore; }));
}

TEST_F(ThreadServiceTest, StartFailuresNameTheStep)
{
    struct Case
    {
        const char* what;
        void* (*routine)(void*);
        std::uint32_t priority;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"priority beyond the FIFO range", &ReturnAtOnce, 200,
         "StartThread: Could not set scheduling parameters, linux error code: Invalid argument"},
        // A missing routine is refused instead of being called.
        {"no routine", nullptr, 0, "StartThread: Could not create thread, linux error code: Invalid argument"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto thread = Create(c.routine, nullptr, "kiv-fail", c.priority);
        EXPECT_EQ(c.expected, MessageOf<VeException>([&] { thread->StartThread(); }));
        EXPECT_FALSE(thread->Joinable());
    }
}

TEST_F(ThreadServiceTest, OperationsWithoutAThreadAreRefused)
{
    auto thread = Create(&ReturnAtOnce, nullptr, "kiv-none");
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { thread->ChangeName("x"); }, "ChangeName: Could not change threadname, linux error code: No such process"},
        {[&] { thread->ChangePriority(0); }, "ChangePriority: Could not change priority, linux error code: No such process"},
        {[&] { thread->ChangeCpuAffinity(1); },
         "ChangeCpuAffinity: Could not change cpu affinity, linux error code: No such process"},
        {[&] { thread->Join(); }, "Join: Joining Thread did not succeed, linux error code: No such process"},
        {[&] { thread->Cancel(); }, "Cancel: Canceling Thread did not succeed, linux error code: No such process"},
    };
    for (const auto& [action, expected] : cases)
    {
        EXPECT_EQ(expected, MessageOf<VeException>(action));
    }
    // Before the start the setters only store.
    thread->SetStackSize(512 * 1024);
    thread->SetCpuAffinity(0);
    EXPECT_EQ(512u * 1024u, thread->GetStackSize());
}

void* WaitForCancel(void* argument)
{
    static_cast<std::atomic<bool>*>(argument)->store(true);
    for (;;)
    {
        pause();
    }
    return nullptr;
}

TEST_F(ThreadServiceTest, CancelEndsAThreadAtItsNextCancellationPoint)
{
    std::atomic<bool> waiting{false};
    auto thread = Create(&WaitForCancel, &waiting, "kiv-cancel");
    thread->StartThread();
    ASSERT_TRUE(WaitUntilTrue([&] { return waiting.load(); }));
    thread->Cancel();
    thread->Join();
    EXPECT_FALSE(thread->Joinable());
}

struct SelfDeleting
{
    IThreadService* service = nullptr;
    std::atomic<bool> startReturned{false};
    std::atomic<bool> deleted{false};
};

void* DeleteOwnService(void* argument)
{
    auto* self = static_cast<SelfDeleting*>(argument);
    while (!self->startReturned)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    delete self->service;
    self->deleted = true;
    return nullptr;
}

// Pins that a service destroyed by its own routine neither joins itself nor is
// touched by its thread afterwards (the sanitizers see a use after free).
TEST_F(ThreadServiceTest, ARoutineMayDestroyItsOwnService)
{
    const std::size_t threadsBefore = BaselineThreadCount();
    SelfDeleting self;
    self.service = GetServiceFactory().CreateThread(&DeleteOwnService, &self, "kiv-selfdel", 0, 0, 0);
    self.service->StartThread();
    self.startReturned = true;
    EXPECT_TRUE(WaitUntilTrue([&] { return self.deleted.load(); }));
    EXPECT_TRUE(WaitUntilTrue([&] { return CountThreadsOfProcess() == threadsBefore; }));
}

void IgnoreSignal(int)
{
}

TEST_F(ThreadServiceTest, SleepGoesOnAfterASignal)
{
    struct sigaction action{};
    struct sigaction previous{};
    action.sa_handler = &IgnoreSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no restart: the sleep sees EINTR
    ASSERT_EQ(0, sigaction(SIGUSR1, &action, &previous));

    std::atomic<bool> sleeping{false};
    std::int64_t slept = 0;
    std::thread sleeper([&] {
        sleeping = true;
        const std::int64_t start = MonotonicNowNs();
        Internal::ThreadServiceBase::Sleep(300);
        slept = MonotonicNowNs() - start;
    });
    ASSERT_TRUE(WaitUntilTrue([&] { return sleeping.load(); }));
    for (int i = 0; i < 5; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        pthread_kill(sleeper.native_handle(), SIGUSR1);
    }
    sleeper.join();
    sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_GE(slept, 300 * 1000000LL);
}

TEST_F(ThreadServiceTest, StaticHelpers)
{
    EXPECT_EQ(15u, Internal::ThreadServiceBase::GetMaxThreadNameLength());
    EXPECT_EQ(static_cast<std::uint32_t>(pthread_self()), Internal::ThreadServiceBase::GetCurrentThreadId());
    Internal::ThreadServiceBase::SetAsynchronousCancelability(true);
    int type = 0;
    pthread_setcanceltype(PTHREAD_CANCEL_DEFERRED, &type);
    EXPECT_EQ(PTHREAD_CANCEL_ASYNCHRONOUS, type);
    Internal::ThreadServiceBase::SetAsynchronousCancelability(false);
}

// Takes from the calling thread every way to use real-time scheduling.
void DropRealtimePrivilege()
{
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_RTPRIO, &none) != 0)
    {
        std::_Exit(10);
    }
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capget, &header, data) != 0)
    {
        std::_Exit(11);
    }
    const unsigned index = CAP_TO_INDEX(CAP_SYS_NICE);
    data[index].effective &= ~CAP_TO_MASK(CAP_SYS_NICE);
    data[index].permitted &= ~CAP_TO_MASK(CAP_SYS_NICE);
    data[index].inheritable &= ~CAP_TO_MASK(CAP_SYS_NICE);
    if (syscall(SYS_capset, &header, data) != 0)
    {
        std::_Exit(12);
    }
}

TEST_F(ThreadServiceTest, AFifoThreadWithoutThePrivilegeFailsWithTheCreationStep)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string expected = "StartThread: Could not create thread, linux error code: Operation not permitted";
    EXPECT_EXIT(
        {
            DropRealtimePrivilege();
            auto thread = Create(&ReturnAtOnce, nullptr, "kiv-no-rt", 50);
            const std::string message = MessageOf<VeException>([&] { thread->StartThread(); });
            std::cerr << message << std::endl;
            std::_Exit(message == expected ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "Operation not permitted");
}

} // namespace
} // namespace Kiv::System::Ve::Tests
