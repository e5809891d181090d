// The inter-process auto-reset events: their states and waits in one
// process, the wake-up of a waiter in another process through a shared
// segment, and the helpers they share.
#include "Kiv/System/Commons/Ipc/AutoResetEvent2.hpp"

#include <gtest/gtest.h>

#include <boost/interprocess/shared_memory_object.hpp>

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "Kiv/System/Commons/Ipc/AutoResetEvent.hpp"
#include "Kiv/System/Commons/Ipc/EventFunctions.hpp"
#include "Kiv/System/Commons/Ipc/SharedMemory.hpp"
#include "Kiv/System/Ve/Tests/IpcTestSupport.hpp"

namespace Kiv::System::Commons::Ipc
{

struct AutoResetEvent2TestAccess
{
    static void Lock(AutoResetEvent2& event)
    {
        event.Lock();
    }
};

} // namespace Kiv::System::Commons::Ipc

namespace
{

using namespace Kiv::System::Commons::Ipc;
using Kiv::System::Ve::Tests::ChildProcess;
using Kiv::System::Ve::Tests::ProcessSignal;
using Kiv::System::Ve::Tests::UniqueIpcName;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Generous: the machine may be loaded; only failures wait this long.
constexpr unsigned long longWaitMs = 20000;

// A segment holding one event, as the real-time event manager keeps them.
class EventSegment : public SharedMemory
{
public:
    explicit EventSegment(const std::string& name) : SharedMemory(name.c_str(), 65536) {}

    template <class Event>
    Event& Get()
    {
        return *this->GetSegmentManager()->find_or_construct<Event>("event")(false);
    }
};

class IpcEventTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        boost::interprocess::shared_memory_object::remove(this->segmentName.c_str());
    }

    const std::string segmentName = UniqueIpcName("events").c_str();
};

TEST_F(IpcEventTest, StateSequencesInOneProcess)
{
    // Each step: 'S' Set, 'R' Reset, '1' a wait that must succeed at once,
    // '0' a short wait that must time out.
    struct Case
    {
        bool initialState;
        const char* steps;
    };
    const Case cases[] = {
        {true, "10"},      // the initial state lets exactly one wait through
        {false, "0S10"},   // a wait takes the Set, the next one waits again
        {false, "SS10"},   // signals do not count up
        {false, "SR0"},    // Reset clears
        {true, "R0S1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.initialState ? "set, " : "clear, ") + c.steps);
        AutoResetEvent2 event(c.initialState);
        for (const char* step = c.steps; *step != '\0'; ++step)
        {
            switch (*step)
            {
            case 'S':
                event.Set();
                break;
            case 'R':
                event.Reset();
                break;
            case '1':
                EXPECT_TRUE(event.WaitOne(longWaitMs)) << "step " << step - c.steps;
                break;
            default:
                EXPECT_FALSE(event.WaitOneTimed(5)) << "step " << step - c.steps;
                break;
            }
        }
    }
}

// Pins the fault of a count that a timed-out wait took from 0: it wrapped to
// 255 signals that nobody gave, and the next waits returned at once.
TEST_F(IpcEventTest, TimedOutWaitsLeaveNoPhantomSignals)
{
    AutoResetEvent2 event(false);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(event.WaitOneTimed(1));
    }
    int spurious = 0;
    for (int i = 0; i < 300; ++i)
    {
        spurious += event.WaitOneTimed(1) ? 1 : 0;
    }
    EXPECT_EQ(0, spurious);
    event.Set();
    EXPECT_TRUE(event.WaitOneTimed(longWaitMs));
    EXPECT_FALSE(event.WaitOneTimed(1));
}

TEST_F(IpcEventTest, TimedWaitReturnsFalseAfterItsTimeout)
{
    AutoResetEvent2 event(false);
    const auto start = Clock::now();
    EXPECT_FALSE(event.WaitOne(100));
    EXPECT_GE(Clock::now() - start, milliseconds(100));
}

TEST_F(IpcEventTest, WaitOneZeroBlocksUntilSet)
{
    AutoResetEvent2 event(false);
    std::atomic<bool> returned{false};
    std::thread waiter([&] {
        returned = event.WaitOne(0);
    });
    std::this_thread::sleep_for(milliseconds(100));
    EXPECT_FALSE(returned) << "WaitOne(0) is not a poll";
    event.Set();
    waiter.join();
    EXPECT_TRUE(returned);
}

TEST_F(IpcEventTest, OneSetReleasesOneOfTwoWaiters)
{
    AutoResetEvent2 event(false);
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i)
    {
        waiters.emplace_back([&] {
            woken += event.WaitOneTimed(1000) ? 1 : 0;
        });
    }
    event.Set();
    for (std::thread& waiter : waiters)
    {
        waiter.join();
    }
    EXPECT_EQ(1, woken);
}

TEST_F(IpcEventTest, SetWakesAWaiterInAnotherProcess)
{
    EventSegment segment(this->segmentName);
    AutoResetEvent2& event = segment.Get<AutoResetEvent2>();
    ProcessSignal waiting;

    ChildProcess child([&] {
        EventSegment opened(this->segmentName);
        waiting.Post();
        return opened.Get<AutoResetEvent2>().WaitOne(longWaitMs) ? 0 : 1;
    });
    ASSERT_TRUE(child.IsStarted());
    ASSERT_TRUE(waiting.WaitFor(milliseconds(longWaitMs)));
    std::this_thread::sleep_for(milliseconds(50)); // let the child block in the wait
    event.Set();
    EXPECT_EQ(0, child.Wait());
    EXPECT_FALSE(event.WaitOneTimed(1)) << "the child took the signal";
}

TEST_F(IpcEventTest, WaiterIsWokenByASetInAnotherProcess)
{
    EventSegment segment(this->segmentName);
    AutoResetEvent2& event = segment.Get<AutoResetEvent2>();

    ChildProcess child([&] {
        EventSegment opened(this->segmentName);
        std::this_thread::sleep_for(milliseconds(50));
        opened.Get<AutoResetEvent2>().Set();
        return 0;
    });
    ASSERT_TRUE(child.IsStarted());
    EXPECT_TRUE(event.WaitOne(longWaitMs));
    EXPECT_EQ(0, child.Wait());
}

// Pins that a process killed while it holds the event's mutex (inside a Set
// or a wait) blocks no other process: the event serves on.
TEST_F(IpcEventTest, AProcessKilledHoldingTheMutexBlocksNobody)
{
    EventSegment segment(this->segmentName);
    AutoResetEvent2& event = segment.Get<AutoResetEvent2>();
    {
        ProcessSignal held;
        ChildProcess holder([&] {
            EventSegment opened(this->segmentName);
            AutoResetEvent2TestAccess::Lock(opened.Get<AutoResetEvent2>());
            held.Post();
            ::pause();
            return 0;
        });
        ASSERT_TRUE(holder.IsStarted());
        ASSERT_TRUE(held.WaitFor(milliseconds(longWaitMs)));
        // Leaving the scope kills the holder with SIGKILL and reaps it.
    }
    ChildProcess setter([&] {
        EventSegment opened(this->segmentName);
        opened.Get<AutoResetEvent2>().Set();
        return 0;
    });
    EXPECT_EQ(0, setter.Wait(milliseconds(longWaitMs))) << "the setter hung on the dead holder's mutex";
    EXPECT_TRUE(event.WaitOneTimed(longWaitMs));
}

TEST_F(IpcEventTest, OlderEventTimesOutAndClears)
{
    AutoResetEvent event(false);
    const auto start = Clock::now();
    EXPECT_FALSE(event.TimedWaitOne(50));
    EXPECT_GE(Clock::now() - start, milliseconds(50));
    event.Set();
    event.Set();
    EXPECT_TRUE(event.TimedWaitOne(longWaitMs));
    EXPECT_FALSE(event.TimedWaitOne(1));
}

// Pins the fault of a deadline formed in 32 bits of microseconds: a time-out
// just above 71 minutes wrapped to under a millisecond and the wait ended at
// once, false, although the event was set soon after.
TEST_F(IpcEventTest, OlderEventWaitsLongTimeoutsInFull)
{
    AutoResetEvent event(false);
    std::thread setter([&] {
        std::this_thread::sleep_for(milliseconds(200));
        event.Set();
    });
    EXPECT_TRUE(event.TimedWaitOne(4294968UL));
    setter.join();
}

// Pins the fault of a Set that landed while a timed-out waiter re-took the
// mutex: the waiter reported false and cleared the event, so the Set was lost
// for everyone. Each Set here must be seen by some wait.
TEST_F(IpcEventTest, NoSetIsLostAtTheTimeoutInstant)
{
    for (int kind = 0; kind < 2; ++kind)
    {
        SCOPED_TRACE(kind == 0 ? "AutoResetEvent2" : "AutoResetEvent");
        AutoResetEvent2 event2(false);
        AutoResetEvent event(false);
        const auto set = [&] { kind == 0 ? event2.Set() : event.Set(); };
        const auto wait = [&] { return kind == 0 ? event2.WaitOneTimed(1) : event.TimedWaitOne(1); };

        constexpr int rounds = 1000;
        std::atomic<int> seen{0};
        std::atomic<bool> stop{false};
        std::thread waiter([&] {
            while (!stop)
            {
                if (wait())
                {
                    ++seen;
                }
            }
        });
        int lost = 0;
        for (int round = 1; round <= rounds && lost == 0; ++round)
        {
            // Sets at varying distances from the waiter's 1 ms deadlines hit
            // the instant the deadline passes now and then.
            const auto pause = Clock::now() + std::chrono::microseconds((round * 37) % 1500);
            while (Clock::now() < pause)
            {
            }
            set();
            const auto end = Clock::now() + milliseconds(longWaitMs);
            while (seen < round && Clock::now() < end)
            {
                std::this_thread::yield();
            }
            lost += seen < round ? 1 : 0;
        }
        stop = true;
        waiter.join();
        EXPECT_EQ(0, lost);
    }
}

TEST_F(IpcEventTest, ErrorStringAndTimespec)
{
    EXPECT_EQ(std::string("Invalid argument"), GetErrorString(EINVAL).c_str());
    EXPECT_EQ(std::string("No such file or directory"), GetErrorString(ENOENT).c_str());

    struct Case
    {
        std::int64_t nanoseconds;
        time_t seconds;
        long remainder;
    };
    const Case cases[] = {{0, 0, 0}, {999999999, 0, 999999999}, {1000000000, 1, 0}, {123456789012345, 123456, 789012345}};
    for (const Case& c : cases)
    {
        timespec converted{};
        ConvertToTimespec(std::chrono::time_point<Clock, std::chrono::nanoseconds>(std::chrono::nanoseconds(c.nanoseconds)),
                          converted);
        EXPECT_EQ(c.seconds, converted.tv_sec) << c.nanoseconds;
        EXPECT_EQ(c.remainder, converted.tv_nsec) << c.nanoseconds;
    }
}

} // namespace
