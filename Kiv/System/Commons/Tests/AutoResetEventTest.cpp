// Events: the auto-reset event and its counting twin, the thread's wake-up
// event, and the rounding of wake-up deadlines.
#include "Kiv/System/Commons/Threading/AutoResetEvent.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/Threading/AutoResetEvent2.hpp"
#include "Kiv/System/Commons/Threading/Internal/ThreadEvent.hpp"
#include "Kiv/System/Commons/Threading/Thread.hpp"
#include "Kiv/System/Commons/Threading/ThreadSettings.hpp"
#include "Kiv/System/Commons/Threading/ThreadState.hpp"
#include "Kiv/System/Ve/Tests/ThreadObservation.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

namespace
{

using namespace Kiv::System::Commons::Threading;
using Kiv::System::Commons::ArgumentOutOfRangeException;
using Kiv::System::Commons::Threading::Internal::ThreadEvent;
using Kiv::System::Ve::Tests::WaitUntilTrue;
using Ms = ThreadEvent::Milliseconds;
using Ns = ThreadEvent::Nanoseconds;

using AutoResetEventTest = Kiv::System::Ve::Tests::VeTest;

// Both auto-reset events through one interface, for the cases they share.
struct EventKind
{
    const char* name;
    std::function<std::unique_ptr<void, void (*)(void*)>(bool)> make;
    std::function<void(void*)> set;
    std::function<bool(void*, std::uint32_t)> waitOne;
};

template <class E>
EventKind KindOf(const char* name)
{
    return {name,
            [](bool signalled) {
                return std::unique_ptr<void, void (*)(void*)>(new E(signalled),
                                                              [](void* e) { delete static_cast<E*>(e); });
            },
            [](void* e) { static_cast<E*>(e)->Set(); },
            [](void* e, std::uint32_t timeoutMs) { return static_cast<E*>(e)->WaitOne(timeoutMs); }};
}

std::vector<EventKind> Kinds()
{
    return {KindOf<AutoResetEvent>("AutoResetEvent"), KindOf<AutoResetEvent2>("AutoResetEvent2")};
}

TEST_F(AutoResetEventTest, AnInitiallySignalledEventLetsOneWaitThrough)
{
    for (const EventKind& kind : Kinds())
    {
        SCOPED_TRACE(kind.name);
        auto event = kind.make(true);
        EXPECT_TRUE(kind.waitOne(event.get(), 100));
        EXPECT_FALSE(kind.waitOne(event.get(), 100));
        auto unsignalled = kind.make(false);
        EXPECT_FALSE(kind.waitOne(unsignalled.get(), 1));
    }
}

TEST_F(AutoResetEventTest, TwoSetsBeforeAWaitCountOnlyForTheCountingEvent)
{
    const std::vector<std::pair<EventKind, std::vector<bool>>> table = {
        {KindOf<AutoResetEvent>("AutoResetEvent"), {true, false}},
        {KindOf<AutoResetEvent2>("AutoResetEvent2"), {true, true, false}},
    };
    for (const auto& [kind, expected] : table)
    {
        SCOPED_TRACE(kind.name);
        auto event = kind.make(false);
        kind.set(event.get());
        kind.set(event.get());
        std::vector<bool> results;
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            results.push_back(kind.waitOne(event.get(), 20));
        }
        EXPECT_EQ(expected, results);
    }
}

TEST_F(AutoResetEventTest, ATimeoutOfZeroWaitsUntilTheEventIsSet)
{
    for (const EventKind& kind : Kinds())
    {
        SCOPED_TRACE(kind.name);
        auto event = kind.make(false);
        std::atomic<bool> returned{false};
        std::thread waiter([&] {
            EXPECT_TRUE(kind.waitOne(event.get(), 0));
            returned = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(returned.load());
        kind.set(event.get());
        waiter.join();
        EXPECT_TRUE(returned.load());
    }
}

// Regression: a wait that timed out at count 0 still took one from the 8-bit
// count, which wrapped to 255 signals nobody had given.
TEST_F(AutoResetEventTest, ATimedOutWaitOfTheCountingEventLeavesNoPhantomSignal)
{
    AutoResetEvent2 event(false);
    EXPECT_FALSE(event.WaitOne(1));
    EXPECT_FALSE(event.WaitOne(1));
    event.Set();
    EXPECT_TRUE(event.WaitOne(1));
    EXPECT_FALSE(event.WaitOne(1));
}

// Regression: Reset at count 0 wrapped the count the same way.
TEST_F(AutoResetEventTest, AResetWithoutSignalLeavesNoPhantomSignal)
{
    AutoResetEvent2 event(true);
    event.Reset();
    event.Reset();
    EXPECT_FALSE(event.WaitOne(1));
    event.Set();
    event.Set();
    event.Reset();
    EXPECT_TRUE(event.WaitOne(1));
    EXPECT_FALSE(event.WaitOne(1));
}

// Regression: the 256th Set wrapped the count to 0 and lost every signal.
TEST_F(AutoResetEventTest, TheCountingEventKeepsAtMost255Signals)
{
    AutoResetEvent2 event(false);
    for (int i = 0; i < 300; ++i)
    {
        event.Set();
    }
    int passed = 0;
    while (event.WaitOne(1))
    {
        ++passed;
        ASSERT_LE(passed, 300);
    }
    EXPECT_EQ(255, passed);
}

TEST_F(AutoResetEventTest, AThreadWaitingOnAnEventReadsWaitSleepJoin)
{
    for (const EventKind& kind : Kinds())
    {
        SCOPED_TRACE(kind.name);
        auto event = kind.make(false);
        Thread* self = nullptr;
        std::atomic<ThreadState> afterWait{ThreadState::Stopped};
        ThreadSettings settings;
        settings.Name = "EventState";
        Thread thread([&](void*) {
            kind.waitOne(event.get(), 0);
            afterWait = self->GetState();
        }, settings);
        self = &thread;
        thread.Start();
        ASSERT_TRUE(WaitUntilTrue([&] { return thread.GetState() == ThreadState::WaitSleepJoin; }));
        kind.set(event.get());
        // Not joined before: a join reads WaitSleepJoin too.
        EXPECT_TRUE(WaitUntilTrue([&] { return afterWait.load() != ThreadState::Stopped; }));
        EXPECT_EQ(ThreadState::Running, afterWait.load());
        thread.Join();
    }
}

TEST_F(AutoResetEventTest, TheWakeupEventKeepsItsFlagThroughAnUnlimitedWaitOnly)
{
    ThreadEvent event(false);
    EXPECT_FALSE(event.WaitOne(Ms(1)));
    event.Set();
    // 0 and below return at once and leave the flag alone.
    EXPECT_FALSE(event.WaitOne(Ms(0)));
    EXPECT_FALSE(event.WaitOne(Ms(-5)));
    EXPECT_TRUE(event.WaitOne(ThreadEvent::TimeoutInfinite));
    EXPECT_TRUE(event.WaitOne(ThreadEvent::TimeoutInfinite));
    // A timed wait takes the flag.
    EXPECT_TRUE(event.WaitOne(Ms(1)));
    EXPECT_FALSE(event.WaitOne(Ms(1)));

    ThreadEvent signalled(true);
    signalled.Reset();
    EXPECT_FALSE(signalled.WaitOne(Ms(1)));
    // A timeout beyond the clock's range waits, and ends with the flag.
    signalled.Set();
    EXPECT_TRUE(signalled.WaitOne(Ms::max()));
}

TEST(ThreadEventRoundingTest, DeadlinesAreRoundedToWholeMultiples)
{
    constexpr Ns ms(1000000);
    const std::vector<std::pair<Ns, Ns>> up = {
        {Ns(0), ms}, {Ns(1), ms}, {Ns(2000000), Ns(2000000)}, {Ns(2000001), Ns(3000000)},
        {Ns(-500000), ms}, {Ns(-1500000), Ns(-1000000)},
    };
    for (const auto& [value, expected] : up)
    {
        EXPECT_EQ(expected, ThreadEvent::RoundUpToMultipleOf(value, ms)) << value.count();
    }
    const std::vector<std::pair<Ns, Ns>> down = {
        {Ns(-1500000), Ns(-1000000)}, {Ns(1500000), Ns(1000000)}, {Ns(999999), Ns(0)},
        {Ns(std::numeric_limits<std::int64_t>::min()), Ns(-9223372036854000000)},
    };
    for (const auto& [value, expected] : down)
    {
        EXPECT_EQ(expected, ThreadEvent::RoundDownToMultipleOf(value, 1000000)) << value.count();
    }

    const ThreadEvent::TimePoint point(Ns(5000001));
    EXPECT_EQ(ThreadEvent::TimePoint(Ns(6000000)), ThreadEvent::RoundUpToMultipleOf(point, ms));
}

TEST(ThreadEventRoundingTest, ImpossibleRoundingsRaiseInsteadOfCrashing)
{
    const std::vector<std::pair<const char*, std::function<void()>>> table = {
        {"down by 0", [] { ThreadEvent::RoundDownToMultipleOf(Ns(5), 0); }},
        {"up by 0", [] { ThreadEvent::RoundUpToMultipleOf(Ns(5), Ns(0)); }},
        {"up by a negative multiple", [] { ThreadEvent::RoundUpToMultipleOf(Ns(5), Ns(-1000000)); }},
        {"up beyond the range", [] { ThreadEvent::RoundUpToMultipleOf(Ns::max(), Ns(1000000)); }},
    };
    for (const auto& [description, action] : table)
    {
        EXPECT_THROW(action(), ArgumentOutOfRangeException) << description;
    }
}

} // namespace
