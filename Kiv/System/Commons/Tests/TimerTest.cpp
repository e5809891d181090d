// Timers: settings, the order of the subscribers, what a subscriber throws,
// and the subscriber that stops or destroys its own timer or changes its
// subscribers while the timer thread calls them.
#include "Kiv/System/Commons/Chrono/Timer.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"
#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/Tests/ThreadObservation.hpp"

namespace
{

using Kiv::System::Commons::Chrono::Timer;
using Kiv::System::Commons::Chrono::TimerElapsedEvent;
using Kiv::System::Commons::Diagnostics::Logging::Tests::LoggingTest;
using Kiv::System::Ve::Tests::WaitUntilTrue;

constexpr std::uint32_t OneMillisecond = 1000;
constexpr int Log4cplusError = 40000;

// A subscriber that records its calls in a shared journal and can be given
// something to do in its call.
class Subscriber
{
public:
    Subscriber(std::string tag, std::vector<std::string>& journal, std::mutex& journalLock)
        : tag(std::move(tag))
        , journal(journal)
        , journalLock(journalLock)
    {
    }

    void OnElapsed()
    {
        {
            const std::lock_guard<std::mutex> guard(this->journalLock);
            this->journal.push_back(this->tag);
        }
        ++this->calls;
        if (this->action)
        {
            this->action();
        }
    }

    TimerElapsedEvent::Delegate AsDelegate()
    {
        return TimerElapsedEvent::Delegate(this, &Subscriber::OnElapsed);
    }

    std::function<void()> action;
    std::atomic<int> calls{0};

private:
    std::string tag;
    std::vector<std::string>& journal;
    std::mutex& journalLock;
};

void PlainCallback(void* context)
{
    static_cast<Subscriber*>(context)->OnElapsed();
}

class TimerTest : public LoggingTest
{
protected:
    std::unique_ptr<Subscriber> MakeSubscriber(const std::string& tag)
    {
        return std::make_unique<Subscriber>(tag, this->journal, this->journalLock);
    }

    std::vector<std::string> Journal()
    {
        const std::lock_guard<std::mutex> guard(this->journalLock);
        return this->journal;
    }

    std::vector<std::string> ErrorMessages()
    {
        std::vector<std::string> messages;
        for (const auto& entry : this->recorder->GetEntries())
        {
            if (entry.level == Log4cplusError)
            {
                messages.push_back(entry.message);
            }
        }
        return messages;
    }

    std::vector<std::string> journal;
    std::mutex journalLock;
};

TEST_F(TimerTest, PassesItsSettingsToTheTimerService)
{
    Timer timer(2500000, "a-name-of-twenty-ch", 0, 0);
    EXPECT_EQ(2500000u, timer.GetInterval());
    EXPECT_EQ("a-name-of-twent", timer.GetName().GetStdString());
    EXPECT_EQ(0u, timer.GetPriority());
    EXPECT_EQ(0u, timer.GetCpuAffinity());
    timer.SetInterval(OneMillisecond);
    timer.SetName("tick");
    timer.SetCpuAffinity(1);
    EXPECT_EQ(OneMillisecond, timer.GetInterval());
    EXPECT_EQ("tick", timer.GetName().GetStdString());
    EXPECT_EQ(1u, timer.GetCpuAffinity());
    EXPECT_FALSE(timer.IsRunning());
}

TEST_F(TimerTest, CallsPlainCallbacksThenTheNewestDelegateFirst)
{
    auto a = this->MakeSubscriber("A");
    auto b = this->MakeSubscriber("B");
    auto c = this->MakeSubscriber("c");
    auto d = this->MakeSubscriber("d");
    Timer timer(OneMillisecond, "order", 0, 0);
    timer.Elapsed.Add(a->AsDelegate());
    timer.Elapsed.Add(b->AsDelegate());
    timer.AddCallback(c.get(), &PlainCallback);
    timer.AddCallback(d.get(), &PlainCallback);

    timer.Start();
    EXPECT_TRUE(timer.IsRunning());
    ASSERT_TRUE(WaitUntilTrue([&] { return a->calls >= 2; }));
    timer.Stop();
    EXPECT_FALSE(timer.IsRunning());

    const std::vector<std::string> calls = this->Journal();
    ASSERT_GE(calls.size(), 8u);
    EXPECT_EQ((std::vector<std::string>{"d", "c", "B", "A", "d", "c", "B", "A"}),
              std::vector<std::string>(calls.begin(), calls.begin() + 8));
}

TEST_F(TimerTest, RefusesEmptyLambdaAndNullSubscribers)
{
    Timer timer(OneMillisecond, "refuse", 0, 0);
    const auto messageOf = [](const std::function<void()>& action) -> std::string {
        try
        {
            action();
        }
        catch (const Kiv::Exception& e)
        {
            return e.GetMessage().GetStdString();
        }
        return "<no exception>";
    };
    EXPECT_EQ("As argument passed delegate is not valid.",
              messageOf([&] { timer.Elapsed.Add(TimerElapsedEvent::Delegate()); }));
    EXPECT_EQ("Lambda delegates are not supported by events.",
              messageOf([&] { timer.Elapsed.Add(TimerElapsedEvent::Delegate([] {})); }));
    EXPECT_EQ("As argument passed delegate is not valid.", messageOf([&] { timer.AddCallback(this, nullptr); }));
    EXPECT_TRUE(timer.Elapsed.IsEmpty());
    // Removing what was never added changes nothing.
    timer.Elapsed.Remove(TimerElapsedEvent::Delegate());
    timer.Elapsed.Remove(TimerElapsedEvent::Delegate([] {}));
    timer.RemoveCallback(this, &PlainCallback);
}

// What a subscriber throws ends that interval's calls and is logged; the
// timer goes on calling.
TEST_F(TimerTest, LogsWhatASubscriberThrowsAndGoesOn)
{
    struct Case
    {
        const char* description;
        std::function<void()> thrower;
        std::string expected;
    };
    const Case cases[] = {
        {"String", [] { throw Kiv::String("text"); }, "Exception occurs in timer thrower: text"},
        {"Kiv::Exception", [] { throw Kiv::Exception("boom"); },
         "Exception occurs in timer 'thrower': " + Kiv::Exception("boom").ToString().GetStdString()},
        {"std::exception", [] { throw std::runtime_error("std boom"); },
         "Exception occurs in timer 'thrower': std boom"},
        {"anything else", [] { throw 42; }, "Unknown exception occurs in timer 'thrower'."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.description);
        log4cplus::Logger::getRoot().removeAllAppenders();
        this->recorder = AddRecorder();
        auto later = this->MakeSubscriber("later");
        auto thrower = this->MakeSubscriber("thrower");
        thrower->action = c.thrower;
        {
            Timer timer(OneMillisecond, "thrower", 0, 0);
            timer.Elapsed.Add(later->AsDelegate());
            timer.Elapsed.Add(thrower->AsDelegate());
            timer.Start();
            ASSERT_TRUE(WaitUntilTrue([&] { return thrower->calls >= 3; }));
        }
        EXPECT_EQ(0, later->calls.load());
        const std::vector<std::string> errors = this->ErrorMessages();
        ASSERT_GE(errors.size(), 3u);
        EXPECT_EQ(c.expected, errors.front());
        EXPECT_EQ(errors.front(), errors.back());
    }
}

// A timer that failed to start does not report that it runs (it would refuse
// every later trigger that asks whether it runs).
TEST_F(TimerTest, AFailedStartLeavesTheRunningStateAsItWas)
{
    Timer timer(OneMillisecond, "twice", 0, 0);
    timer.Start();
    EXPECT_THROW(timer.Start(), Kiv::System::Ve::Exceptions::VeException);
    EXPECT_TRUE(timer.IsRunning());
    timer.Stop();
    EXPECT_FALSE(timer.IsRunning());

    if (sysconf(_SC_NPROCESSORS_CONF) >= 32)
    {
        GTEST_SKIP() << "needs a CPU number that does not exist";
    }
    timer.SetCpuAffinity(0x80000000u);
    EXPECT_THROW(timer.Start(), Kiv::System::Ve::Exceptions::VeException);
    EXPECT_FALSE(timer.IsRunning());
}

// A subscriber that stops its own timer must not join its own thread: the
// thread ends once the call returns.
TEST_F(TimerTest, ASubscriberStopsItsOwnTimer)
{
    auto stopper = this->MakeSubscriber("stopper");
    auto timer = std::make_unique<Timer>(OneMillisecond, "self-stop", 0, 0);
    std::atomic<int> stopAtCall{1};
    stopper->action = [&] {
        if (stopper->calls == stopAtCall)
        {
            timer->Stop();
        }
    };
    timer->Elapsed.Add(stopper->AsDelegate());
    timer->Start();
    ASSERT_TRUE(WaitUntilTrue([&] { return !timer->IsRunning(); }));

    // Starting again joins the ended thread first.
    stopAtCall = 3;
    timer->Start();
    ASSERT_TRUE(WaitUntilTrue([&] { return !timer->IsRunning(); }));
    // The destructor joins the thread: no call came after the Stop.
    timer.reset();
    EXPECT_EQ(3, stopper->calls.load());
}

// A subscriber that destroys its timer: the subscribers after it are not
// called, and neither the timer nor its service is touched again.
TEST_F(TimerTest, ASubscriberDestroysItsOwnTimer)
{
    auto later = this->MakeSubscriber("later");
    auto destroyer = this->MakeSubscriber("destroyer");
    auto timer = std::make_unique<Timer>(OneMillisecond, "self-destroy", 0, 0);
    std::atomic<bool> destroyed{false};
    destroyer->action = [&] {
        timer.reset();
        destroyed = true;
    };
    timer->Elapsed.Add(later->AsDelegate());
    timer->Elapsed.Add(destroyer->AsDelegate());
    timer->AddCallback(destroyer.get(), &PlainCallback);
    Timer* const raw = timer.get();
    raw->Start();
    ASSERT_TRUE(WaitUntilTrue([&] { return destroyed.load(); }));
    EXPECT_EQ(1, destroyer->calls.load());
    EXPECT_EQ(0, later->calls.load());
    // The service object is gone with the timer (the fixture checks that no
    // service object is left alive).
}

// A subscriber may remove another subscriber, or itself, during a tick; the
// removed one is not called any more, also not later in the same tick.
TEST_F(TimerTest, SubscribersRemovedDuringATickAreNotCalledAgain)
{
    auto victim = this->MakeSubscriber("victim");
    auto remover = this->MakeSubscriber("remover");
    auto selfRemover = this->MakeSubscriber("self");
    Timer timer(OneMillisecond, "remove", 0, 0);
    timer.Elapsed.Add(victim->AsDelegate());
    timer.Elapsed.Add(remover->AsDelegate());
    timer.Elapsed.Add(selfRemover->AsDelegate());
    remover->action = [&] { timer.Elapsed.Remove(victim->AsDelegate()); };
    selfRemover->action = [&] { timer.Elapsed.Remove(selfRemover->AsDelegate()); };
    timer.Start();
    ASSERT_TRUE(WaitUntilTrue([&] { return remover->calls >= 3; }));
    timer.Stop();
    EXPECT_EQ(0, victim->calls.load());
    EXPECT_EQ(1, selfRemover->calls.load());
}

// Removal from another thread waits for a call of the removed subscriber in
// flight, so the subscriber can be destroyed as soon as Remove returns.
TEST_F(TimerTest, RemovalWaitsForTheCallInFlight)
{
    auto slow = this->MakeSubscriber("slow");
    Timer timer(OneMillisecond, "in-flight", 0, 0);
    std::atomic<bool> inCall{false};
    std::atomic<bool> removing{false};
    std::atomic<bool> removed{false};
    std::atomic<bool> removedBeforeCallEnded{false};
    slow->action = [&] {
        if (slow->calls != 1)
        {
            return;
        }
        inCall = true;
        WaitUntilTrue([&] { return removing.load(); });
        // Gives Remove time to return if it did not wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        removedBeforeCallEnded = removed.load();
    };
    timer.Elapsed.Add(slow->AsDelegate());
    timer.Start();
    ASSERT_TRUE(WaitUntilTrue([&] { return inCall.load(); }));
    std::thread remover([&] {
        removing = true;
        timer.Elapsed.Remove(slow->AsDelegate());
        removed = true;
    });
    remover.join();
    const int calls = slow->calls;
    slow.reset();
    EXPECT_FALSE(removedBeforeCallEnded.load());
    EXPECT_EQ(1, calls);
    timer.Stop();
}

// Subscribers come and go from another thread while the timer calls them at
// a high rate (the thread sanitizer checks the timer thread's walk).
TEST_F(TimerTest, SubscribersChangeWhileTheTimerRuns)
{
    auto steady = this->MakeSubscriber("steady");
    Timer timer(OneMillisecond, "churn", 0, 0);
    timer.Elapsed.Add(steady->AsDelegate());
    timer.Start();
    for (int round = 0; round < 200; ++round)
    {
        auto transient = this->MakeSubscriber("transient");
        timer.Elapsed.Add(transient->AsDelegate());
        timer.AddCallback(transient.get(), &PlainCallback);
        if (round % 10 == 0)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        timer.RemoveCallback(transient.get(), &PlainCallback);
        timer.Elapsed.Remove(transient->AsDelegate());
    }
    ASSERT_TRUE(WaitUntilTrue([&] { return steady->calls >= 2; }));
    timer.Stop();
    timer.Elapsed.Remove(steady->AsDelegate());
    EXPECT_TRUE(timer.Elapsed.IsEmpty());
}

} // namespace
