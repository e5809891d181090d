#include <sched.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/ITimerService.hpp"
#include "Kiv/System/Ve/Internal/Linux/TimerService.hpp"
#include "Kiv/System/Ve/Tests/SynchronisationTestSupport.hpp"
#include "Kiv/System/Ve/Tests/ThreadObservation.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

namespace Kiv::System::Ve::Tests
{
namespace
{

using Exceptions::VeException;
using Internal::Linux::TimerService;

constexpr std::int64_t NsPerMs = 1000000;

// Notes when each handler call began and ended; `onCall` adds what a test
// wants the handler to do.
struct Recorder
{
    explicit Recorder(std::size_t capacity) : starts(capacity), ends(capacity) {}

    std::vector<std::int64_t> starts;
    std::vector<std::int64_t> ends;
    std::atomic<std::size_t> calls{0};
    std::function<void(Recorder&, std::size_t)> onCall;
    ITimerService* timer = nullptr;
};

void RecordingHandler(void* context)
{
    auto* recorder = static_cast<Recorder*>(context);
    const std::size_t index = recorder->calls.load();
    const bool kept = index < recorder->starts.size();
    if (kept)
    {
        recorder->starts[index] = MonotonicNowNs();
    }
    if (recorder->onCall)
    {
        recorder->onCall(*recorder, index);
    }
    if (kept)
    {
        recorder->ends[index] = MonotonicNowNs();
    }
    recorder->calls.store(index + 1);
}

class TimerServiceTest : public VeTest
{
protected:
    std::unique_ptr<ITimerService> Create(Recorder& recorder, std::uint32_t intervalUs, const char* name = "kiv-timer",
                                          std::uint32_t priority = 0, std::uint32_t cpuAffinity = 0)
    {
        std::unique_ptr<ITimerService> timer(GetServiceFactory().CreateTimer(intervalUs, name, priority, &recorder,
                                                                             &RecordingHandler, cpuAffinity));
        recorder.timer = timer.get();
        return timer;
    }

    static void SleepMs(int milliseconds)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

TEST(TimerServiceDeadlineTest, AdvanceDeadlineAddsTheIntervalAndCarriesTheSeconds)
{
    struct Case
    {
        timespec deadline;
        std::uint32_t intervalUs;
        timespec expected;
    };
    const std::vector<Case> cases = {
        {{10, 800000000}, 1000, {10, 801000000}},
        {{10, 999500000}, 1000, {11, 500000}},
        {{0, 0}, 2500000, {2, 500000000}},
        {{5, 600000000}, 2500000, {8, 100000000}},
        {{7, 123}, 0, {7, 123}},
        {{1, 999999999}, 4294967295u, {4296, 967294999}},
    };
    for (const Case& c : cases)
    {
        const timespec next = TimerService::AdvanceDeadline(c.deadline, c.intervalUs);
        EXPECT_EQ(c.expected.tv_sec, next.tv_sec) << c.intervalUs;
        EXPECT_EQ(c.expected.tv_nsec, next.tv_nsec) << c.intervalUs;
    }
}

// Pins that a late timer catches up every missed call instead of dropping
// them: each deadline that passed before the stop request is called.
TEST_F(TimerServiceTest, AOneMillisecondTimerKeepsItsGridForTwoSeconds)
{
    Recorder recorder(5000);
    auto timer = Create(recorder, 1000);
    const std::int64_t before = MonotonicNowNs();
    timer->Start();
    SleepMs(2000);
    const std::int64_t stopAsked = MonotonicNowNs();
    ASSERT_GE(recorder.calls.load(), 1u);
    // The grid starts at or before the first call, so at least this many
    // deadlines lie before the stop request; a loaded machine may need a
    // while to make their calls, which a generous limit allows.
    const std::size_t due = static_cast<std::size_t>((stopAsked - recorder.starts[0]) / NsPerMs + 1);
    const std::int64_t limit = MonotonicNowNs() + 30000 * NsPerMs;
    while (recorder.calls.load() < due && MonotonicNowNs() < limit)
    {
        SleepMs(1);
    }
    timer->Stop();
    const std::int64_t after = MonotonicNowNs();

    const std::size_t calls = recorder.calls;
    // Never early: call k comes at t0 + k ms, and t0 lies after `before`.
    ASSERT_LE(calls, static_cast<std::size_t>((after - before) / NsPerMs + 1));
    for (std::size_t k = 0; k < calls; ++k)
    {
        ASSERT_GE(recorder.starts[k], before + static_cast<std::int64_t>(k) * NsPerMs) << "call " << k;
    }
    EXPECT_GE(calls, due);
}

// Pins that the first call, which comes right at the start, already runs with
// the timer's name, scheduling and CPU affinity, and sees the timer started.
TEST_F(TimerServiceTest, TheFirstCallRunsWithTheTimersSettings)
{
    struct Seen
    {
        std::string name;
        int policy = -1;
        int priority = -1;
        std::vector<int> cpus;
    } seen;
    const std::uint32_t priority = CanUseFifo() ? 10 : 0;
    const std::uint32_t oneCpu = FirstAllowedCpuMask();

    Recorder recorder(16);
    recorder.onCall = [&seen](Recorder& r, std::size_t index) {
        if (index != 0)
        {
            return;
        }
        seen.name = ReadThreadName(gettid());
        seen.policy = sched_getscheduler(0);
        sched_param parameters{};
        sched_getparam(0, &parameters);
        seen.priority = parameters.sched_priority;
        seen.cpus = CpusOf(0);
        // The timer counts as started: this stop must take effect.
        r.timer->Stop();
    };
    auto timer = Create(recorder, 1000, "kiv-first-call-timer", priority, oneCpu);
    timer->Start();
    ASSERT_TRUE(WaitUntilTrue([&] { return recorder.calls >= 1; }));
    timer->Stop();

    EXPECT_EQ("kiv-first-call-", seen.name);
    EXPECT_EQ(priority != 0 ? SCHED_FIFO : SCHED_OTHER, seen.policy);
    EXPECT_EQ(static_cast<int>(priority), seen.priority);
    EXPECT_EQ(AllowedCpusOf(oneCpu), seen.cpus);
    EXPECT_EQ(1u, recorder.calls.load());
}

TEST_F(TimerServiceTest, AnOverrunIsCaughtUpCallByCall)
{
    constexpr std::int64_t intervalMs = 50;
    Recorder recorder(64);
    // Call 1 takes 3.5 intervals: calls 2, 3 and 4 are due by its end and
    // follow at once; call 5 waits for its deadline again.
    recorder.onCall = [](Recorder&, std::size_t index) {
        if (index == 1)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs * 7 / 2));
        }
    };
    auto timer = Create(recorder, intervalMs * 1000);
    const std::int64_t before = MonotonicNowNs();
    timer->Start();
    ASSERT_TRUE(WaitUntilTrue([&] { return recorder.calls >= 9; }));
    const std::int64_t stopAsked = MonotonicNowNs();
    timer->Stop();
    const std::int64_t after = MonotonicNowNs();

    const std::size_t calls = recorder.calls;
    for (std::size_t k = 2; k <= 4; ++k)
    {
        EXPECT_LT(recorder.starts[k] - recorder.ends[k - 1], intervalMs * NsPerMs / 2) << "call " << k << " is due";
    }
    for (std::size_t k = 0; k < calls; ++k)
    {
        EXPECT_GE(recorder.starts[k], before + static_cast<std::int64_t>(k) * intervalMs * NsPerMs) << "call " << k;
    }
    // No period skipped, none added.
    EXPECT_LE(calls, static_cast<std::size_t>((after - before) / (intervalMs * NsPerMs) + 1));
    EXPECT_GE(calls + 1, static_cast<std::size_t>((stopAsked - before) / (intervalMs * NsPerMs)));
}

// Pins that a Stop from inside the handler neither joins the timer thread from
// itself nor leaves the loop running or the thread behind.
TEST_F(TimerServiceTest, StopFromInsideTheHandlerEndsTheTimerThread)
{
    const std::size_t threadsBefore = BaselineThreadCount();
    std::atomic<bool> stopReturned{false};
    Recorder recorder(64);
    recorder.onCall = [&stopReturned](Recorder& r, std::size_t index) {
        if (index == 2)
        {
            r.timer->Stop();
            stopReturned = true;
        }
    };
    auto timer = Create(recorder, 2000);
    timer->Start();
    ASSERT_TRUE(WaitUntilTrue([&] { return stopReturned.load(); }));
    EXPECT_TRUE(WaitUntilTrue([&] { return CountThreadsOfProcess() == threadsBefore; }));
    SleepMs(20);
    EXPECT_EQ(3u, recorder.calls.load());
    timer->Stop();

    // The owner can start it again; the ended thread is reclaimed first.
    recorder.onCall = nullptr;
    timer->Start();
    ASSERT_TRUE(WaitUntilTrue([&] { return recorder.calls >= 6; }));
    timer->Stop();
    EXPECT_TRUE(WaitUntilTrue([&] { return CountThreadsOfProcess() == threadsBefore; }));
}

// Pins that destroying the timer from inside its handler is safe: the thread
// ends on its own and never touches the destroyed object (the sanitizers
// would see it).
TEST_F(TimerServiceTest, DestroyingFromInsideTheHandlerIsSafe)
{
    const std::size_t threadsBefore = BaselineThreadCount();
    std::atomic<bool> destroyed{false};
    Recorder recorder(64);
    recorder.onCall = [&destroyed](Recorder& r, std::size_t index) {
        if (index == 1)
        {
            delete r.timer;
            r.timer = nullptr;
            destroyed = true;
        }
    };
    auto timer = Create(recorder, 2000);
    timer->Start();
    ITimerService* owned = timer.release();
    ASSERT_TRUE(WaitUntilTrue([&] { return destroyed.load(); }));
    EXPECT_NE(nullptr, owned);
    EXPECT_TRUE(WaitUntilTrue([&] { return CountThreadsOfProcess() == threadsBefore; }));
    EXPECT_EQ(0u, GetServiceFactory().GetStatistics().GetNumOfObjectsCreated());
    EXPECT_EQ(2u, recorder.calls.load());
}

// Pins that a stop that arrives while the handler runs is not lost: the timer
// thread must not go on to wait out a whole (here: one minute) interval.
TEST_F(TimerServiceTest, StopDuringAHandlerCallDoesNotWaitOutTheInterval)
{
    std::atomic<bool> inHandler{false};
    Recorder recorder(4);
    recorder.onCall = [&inHandler](Recorder&, std::size_t) {
        inHandler = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    };
    auto timer = Create(recorder, 60u * 1000u * 1000u);
    timer->Start();
    ASSERT_TRUE(WaitUntilTrue([&] { return inHandler.load(); }));
    const std::int64_t stopAsked = MonotonicNowNs();
    timer->Stop();
    EXPECT_LT(MonotonicNowNs() - stopAsked, 30000 * NsPerMs);
    EXPECT_EQ(1u, recorder.calls.load());
}

TEST_F(TimerServiceTest, StartStopAndSettingRules)
{
    Recorder recorder(1000);
    auto timer = Create(recorder, 5000, "abcdefghijklmnopqrst");
    auto& linuxTimer = dynamic_cast<TimerService&>(*timer);
    EXPECT_EQ("abcdefghijklmno", std::string(timer->GetTimerName().c_str()));
    EXPECT_EQ(15u, timer->GetMaxNameLength());
    EXPECT_EQ("ChangeName: Could not set threadname of timer, linux error code: No such process",
              MessageOf<VeException>([&] { timer->ChangeName("x"); }));

    timer->Stop(); // stopped: nothing to do
    timer->Start();
    EXPECT_EQ("Start: Timer was started yet!", MessageOf<VeException>([&] { timer->Start(); }));
    EXPECT_EQ("SetHandler: Changing handlers of an already started timer is not possible.",
              MessageOf<VeException>([&] { linuxTimer.SetHandler(&recorder, &RecordingHandler); }));
    EXPECT_EQ("ChangeCpuAffinity: Could not set cpu affinity, linux error code: Invalid argument",
              MessageOf<VeException>([&] { timer->SetCPUAffinity(0); }));
    timer->SetCPUAffinity(FirstAllowedCpuMask());
    EXPECT_EQ(FirstAllowedCpuMask(), timer->GetCpuAffinity());
    EXPECT_EQ("ChangeCpuAffinity: Could not set cpu affinity, linux error code: Invalid argument",
              MessageOf<VeException>([&] { timer->SetCPUAffinity(0); }));
    EXPECT_EQ(FirstAllowedCpuMask(), timer->GetCpuAffinity()) << "a failed change keeps the old value";
    timer->Stop();
    timer->Stop();

    timer->SetCPUAffinity(0);
    EXPECT_EQ(0u, timer->GetCpuAffinity());
    linuxTimer.SetHandler(&recorder, &RecordingHandler);

    // A handler that stopped its timer cannot start it again itself.
    std::string refusal;
    std::atomic<bool> tried{false};
    recorder.onCall = [&](Recorder& r, std::size_t) {
        if (!tried)
        {
            r.timer->Stop();
            refusal = MessageOf<VeException>([&] { r.timer->Start(); });
            tried = true;
        }
    };
    timer->Start();
    ASSERT_TRUE(WaitUntilTrue([&] { return tried.load(); }));
    timer->Stop();
    EXPECT_EQ("Start: A timer can not be restarted from its own handler.", refusal);
}

TEST_F(TimerServiceTest, AThreadThatCannotBeCreatedLeavesTheTimerStopped)
{
    Recorder recorder(4);
    auto timer = Create(recorder, 1000, "kiv-bad-prio", 200);
    EXPECT_EQ("Start: Could not create posix-thread for timer, linux error code: Invalid argument",
              MessageOf<VeException>([&] { timer->Start(); }));
    timer->Stop();
    timer->SetPriority(0);
    timer->Start();
    EXPECT_TRUE(WaitUntilTrue([&] { return recorder.calls >= 1; }));
    timer->Stop();
}

TEST_F(TimerServiceTest, AnIntervalChangeTakesEffectAtTheNextStart)
{
    Recorder recorder(16);
    auto timer = Create(recorder, 60u * 1000u * 1000u);
    timer->Start();
    ASSERT_TRUE(WaitUntilTrue([&] { return recorder.calls >= 1; }));
    timer->SetInterval(1000);
    SleepMs(50);
    EXPECT_EQ(1u, recorder.calls.load()) << "the running timer keeps one minute";
    timer->Stop();
    timer->Start();
    EXPECT_TRUE(WaitUntilTrue([&] { return recorder.calls >= 10; }));
    timer->Stop();
}

class TimerLatencyTargetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "kiv-latency-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        folder = pattern;
    }
    void TearDown() override
    {
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
};

TEST_F(TimerLatencyTargetTest, WritesAZeroTargetAndReportsAMissingDevice)
{
    const std::filesystem::path device = folder / "cpu_dma_latency";
    std::ofstream(device).close();
    TimerService::SetLatencyTarget(device.c_str());
    std::ifstream written(device, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::string(4, '\0'), bytes);

    EXPECT_EQ("SetLatencyTarget: Could not open /dev/cpu_dma_latency: No such file or directory",
              MessageOf<VeException>(
                  [&] { TimerService::SetLatencyTarget((folder / "missing").c_str()); }));
}

} // namespace
} // namespace Kiv::System::Ve::Tests
