// Rate-monotonic schedules and the synced sleep on virtual time: first
// activation, overruns, the interval requests of the time models, the time
// windows, re-anchoring, wake-ups; and one sleep on the real clock under
// signals.
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/RateMonotonic.hpp"

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <sstream>
#include <thread>

#include "Kiv/Plc/Commons/Internal/Esm/Realtime/Auxiliaries.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/TimeDomain.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/TimeDomainProxy.hpp"
#include "Kiv/Plc/Commons/Tests/RealtimeTestSupport.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"

namespace
{

using namespace std::chrono_literals;
using namespace Kiv::Plc::Commons::Internal::Esm::Realtime;
using Kiv::Plc::Commons::Tests::At;
using Kiv::Plc::Commons::Tests::MessageOf;
using Kiv::Plc::Commons::Tests::RealtimeTest;
using Kiv::Plc::Commons::Tests::VirtualClock;

// A time domain with its proxy in this process.
class RateMonotonicTest : public RealtimeTest
{
protected:
    void SetUp() override
    {
        RealtimeTest::SetUp();
        TimeDomain::CreateInstance();
        TimeDomainProxy::CreateInstance();
    }

    void TearDown() override
    {
        TimeDomainProxy::DisposeInstance();
        TimeDomain::DisposeInstance();
        RealtimeTest::TearDown();
    }

    static TimeDomain& Domain()
    {
        return TimeDomain::GetInstance();
    }

    // Publishes an Esm calculation with these values, as a PLC start would.
    static void PublishEsm(TimePoint first, Duration watchdogInterval, Duration ioInterval)
    {
        auto& data = *TimeDomainSharedData::GetInstance().GetSegmentManager()->find<EsmTimeModelCalculationData>(
            "EsmTimeModelCalculationData").first;
        EsmTimeModelCalculation calculation;
        calculation.TpFirst = first;
        calculation.SyncPointInterval = 10ms;
        calculation.WatchdogInterval = watchdogInterval;
        calculation.IoInterval = ioInterval;
        ASSERT_TRUE(data.SetCalculation(calculation));
    }

    // The activations of count sleeps, each called at the activation before.
    static std::vector<TimePoint> Activations(RateMonotonic& schedule, VirtualClock& clock, int count)
    {
        std::vector<TimePoint> activations;
        for (int i = 0; i < count; ++i)
        {
            TimePoint wakeup;
            EXPECT_TRUE(schedule.Sleep(clock.Now(), &wakeup, nullptr));
            activations.push_back(wakeup);
        }
        return activations;
    }

    VirtualClock clock;
};

TEST_F(RateMonotonicTest, AnOverrunWakesAtTheFirstGridPointAfterNowAndDropsTheMissedOnes)
{
    RateMonotonic schedule(TimeModel::Unsynced, 1ms, UseOffsetToTimeWindow::None, this->clock);
    TimePoint wakeup;
    TimePoint planned;
    // Initial: the grid point after now on the clock's own grid.
    ASSERT_TRUE(schedule.Sleep(At(200us), &wakeup, &planned));
    EXPECT_EQ(At(1ms), wakeup);
    EXPECT_EQ(TimePoint(), planned);
    // Planned T = 2 ms; now 2.5 intervals later.
    ASSERT_TRUE(schedule.Sleep(At(4500us), &wakeup, &planned));
    EXPECT_EQ(At(2ms), planned);
    EXPECT_EQ(At(5ms), wakeup);
    ASSERT_TRUE(schedule.Sleep(At(5ms), &wakeup, &planned));
    EXPECT_EQ(At(6ms), planned);
    EXPECT_EQ(At(6ms), wakeup);
    // now exactly two intervals after tpNext (7 ms): one interval after now.
    ASSERT_TRUE(schedule.Sleep(At(9ms), &wakeup, &planned));
    EXPECT_EQ(At(7ms), planned);
    EXPECT_EQ(At(10ms), wakeup);
    // tpNext equal to now is no overrun.
    ASSERT_TRUE(schedule.Sleep(At(11ms), &wakeup, &planned));
    EXPECT_EQ(At(11ms), wakeup);
}

TEST_F(RateMonotonicTest, UnsyncedScheduleWakesOnWholeMillisecondsPlusItsTimeWindow)
{
    this->clock.Set(At(1234567us));
    RateMonotonic schedule(TimeModel::Unsynced, 1ms, UseOffsetToTimeWindow::Io, this->clock);
    const std::vector<TimePoint> activations = Activations(schedule, this->clock, 4);
    for (std::size_t i = 0; i < activations.size(); ++i)
    {
        EXPECT_EQ(At(1235500us + i * 1ms), activations[i]) << i;
    }
}

TEST_F(RateMonotonicTest, IntervalRequestsOfTheTimeModels)
{
    const TimePoint first = At(100ms);
    PublishEsm(first, 1250us, 2500us);
    struct Case
    {
        const char* what;
        Duration asked;
        Duration used;
    };
    const Case cases[] = {
        {"0 is the idle task's 1 ms", 0ns, 1ms},
        {"the watchdog interval, unrounded", -1h, 1250us},
        {"the I/O interval", -2h, 2500us},
        {"rounded up to the grid", 1050us, 1100us},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        this->clock.Set(At(50ms));
        RateMonotonic schedule(TimeModel::Esm, c.asked, UseOffsetToTimeWindow::None, this->clock);
        const std::vector<TimePoint> activations = Activations(schedule, this->clock, 3);
        EXPECT_EQ(first, activations[0]);
        EXPECT_EQ(c.used, activations[1] - activations[0]);
        EXPECT_EQ(c.used, activations[2] - activations[1]);
    }
}

TEST_F(RateMonotonicTest, ANegativeIntervalThatIsNoRequestOfTheModelFailsAtEachSleep)
{
    for (const TimeModel model : {TimeModel::MasterIo, TimeModel::Esm})
    {
        RateMonotonic schedule(model, model == TimeModel::MasterIo ? -1h : -3h, UseOffsetToTimeWindow::None,
                               this->clock);
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            EXPECT_EQ("IntervalWakeup must be positive.", MessageOf([&] { schedule.Sleep(At(1ms), nullptr, nullptr); }));
        }
    }
    EXPECT_THROW(RateMonotonic(TimeModel::Esm, -1ns, 0ns, this->clock),
                 Kiv::System::Commons::ArgumentOutOfRangeException);
}

// Pins the division by a used interval of 0 in the overrun step (SIGFPE).
TEST_F(RateMonotonicTest, AUsedIntervalOfZeroIsRefused)
{
    RateMonotonic unsynced(TimeModel::Unsynced, 0ns, UseOffsetToTimeWindow::None, this->clock);
    EXPECT_EQ("IntervalWakeup must be positive.", MessageOf([&] { unsynced.Sleep(At(5ms), nullptr, nullptr); }));
    RateMonotonic belowGrid(TimeModel::Esm, 50us, UseOffsetToTimeWindow::None, this->clock);
    EXPECT_EQ("IntervalWakeup must be positive.", MessageOf([&] { belowGrid.Sleep(At(5ms), nullptr, nullptr); }));
    EXPECT_EQ("IntervalWakeup must be positive.", MessageOf([&] { belowGrid.Sleep(At(9ms), nullptr, nullptr); }));
    EXPECT_TRUE(this->clock.Sleeps().empty());
}

TEST_F(RateMonotonicTest, ANewPublicationReanchorsTheScheduleAtItsNextSleep)
{
    PublishEsm(At(100ms), 1ms, 1ms);
    EsmTimeModelSettings settings;
    settings.OffsetToTimeWindowTask = 250us;
    Domain().SetEsmTimeModelSettings(settings);
    this->clock.Set(At(50ms));
    RateMonotonic schedule(TimeModel::Esm, 10ms, UseOffsetToTimeWindow::Task, this->clock);
    // The task window of 250 us is rounded up to the 100 us grid.
    EXPECT_EQ((std::vector<TimePoint>{At(100300us), At(110300us)}), Activations(schedule, this->clock, 2));
    PublishEsm(At(200ms), 1ms, 1ms);
    EXPECT_EQ((std::vector<TimePoint>{At(200300us), At(210300us)}), Activations(schedule, this->clock, 2));
}

TEST_F(RateMonotonicTest, AnExplicitOffsetShiftsTheSchedule)
{
    PublishEsm(At(100ms), 1ms, 1ms);
    this->clock.Set(At(50ms));
    RateMonotonic schedule(TimeModel::Esm, 0ns, 420us, this->clock);
    EXPECT_EQ((std::vector<TimePoint>{At(100500us), At(101500us)}), Activations(schedule, this->clock, 2));
}

TEST_F(RateMonotonicTest, AFirstActivationInThePastIsSkippedToTheFuture)
{
    PublishEsm(At(100ms), 1ms, 1ms);
    // Made first: it binds the class logger, whose level is set afterwards.
    RateMonotonic schedule(TimeModel::Esm, 2ms, UseOffsetToTimeWindow::None, this->clock);
    Kiv::System::Commons::Diagnostics::Logging::Loggable<RateMonotonic>::log.SetLogLevel(
        Kiv::System::Commons::Diagnostics::Logging::LogLevel::Debug);
    TimePoint wakeup;
    ASSERT_TRUE(schedule.Sleep(At(105500us), &wakeup, nullptr));
    EXPECT_EQ(At(106ms), wakeup);
    Kiv::System::Commons::Diagnostics::Logging::Loggable<RateMonotonic>::log.SetLogLevel(
        Kiv::System::Commons::Diagnostics::Logging::LogLevel::None);
    EXPECT_EQ(1u, this->MessagesContaining("Init wakeup time was skipped to future.").size());
    EXPECT_EQ((std::vector<std::string>{"Init firstSyncPoint=100000000 wakeupTime=100000000 intervalWakeup=2000000ns "
                                        "intervalWakeupUsed=2000000ns syncPointOffset=0ns syncPointOffsetUsed=0ns"}),
              this->MessagesContaining("Init firstSyncPoint="));
}

TEST_F(RateMonotonicTest, WithoutTimeDomainProxyTheFirstSleepRaisesTheSingletonError)
{
    TimeDomainProxy::DisposeInstance();
    RateMonotonic schedule(TimeModel::Unsynced, 1ms, UseOffsetToTimeWindow::None, this->clock);
    EXPECT_EQ("AppDomain Singleton instance of type 'Kiv::Plc::Commons::Internal::Esm::Realtime::TimeDomainProxy' "
              "was not created yet!",
              MessageOf([&] { schedule.Sleep(At(1ms), nullptr, nullptr); }));
}

TEST_F(RateMonotonicTest, AnUnknownTimeModelIsRefused)
{
    try
    {
        RateMonotonic::CreateRateMonotonicInitializer(static_cast<TimeModel>(7));
        ADD_FAILURE() << "no exception";
    }
    catch (const Kiv::System::Commons::ArgumentException& e)
    {
        EXPECT_EQ("Invalid parameter value: 'timeModel' = '7'", e.GetMessage().GetStdString());
    }
}

TEST_F(RateMonotonicTest, SleepForEndsFiftyMicrosecondsAfterAWholeMillisecond)
{
    SleepSynced sleep(this->clock);
    TimePoint wakeup;
    EXPECT_TRUE(sleep.SleepFor(At(7ms), 3200us, &wakeup));
    EXPECT_EQ(At(11050us), wakeup);
    EXPECT_EQ(At(11050us), this->clock.Sleeps().back());
}

TEST_F(RateMonotonicTest, WakeupCannotShortenASleepOfTenMillisecondsOrLess)
{
    SleepSynced sleep(this->clock);
    sleep.Wakeup();
    EXPECT_TRUE(sleep.SleepUntil(At(5ms), At(15ms), nullptr));
    // Still pending: it ends the next interruptible phase at once.
    EXPECT_FALSE(sleep.SleepUntil(At(15ms), At(25ms) + 1ns, nullptr));
    EXPECT_EQ(1u, this->clock.Sleeps().size());
    // Without a request, the interruptible phase ends on a whole millisecond
    // at least 1 ms before the target, then the precise sleep.
    EXPECT_TRUE(sleep.SleepUntil(At(15ms), At(37300us), nullptr));
    EXPECT_EQ(At(36ms), this->clock.Waits().back());
    EXPECT_EQ(At(37300us), this->clock.Sleeps().back());
    sleep.Wakeup();
    sleep.ResetWakeup();
    EXPECT_TRUE(sleep.SleepUntil(At(40ms), At(60ms), nullptr));
}

// Pins the precise sleep whose interruption by a signal went unlooked at and
// woke the task before its activation.
TEST_F(RateMonotonicTest, ASignalDuringThePreciseSleepResumesItToTheSameTime)
{
    SleepSynced sleep(this->clock);
    this->clock.FailNextSleeps({EINTR, EINTR});
    EXPECT_TRUE(sleep.SleepUntil(At(1ms), At(3ms), nullptr));
    EXPECT_EQ((std::vector<TimePoint>{At(3ms), At(3ms), At(3ms)}), this->clock.Sleeps());
    this->clock.FailNextSleeps({EINVAL});
    EXPECT_EQ("clock_nanosleep failed: Invalid argument", MessageOf([&] { sleep.SleepUntil(At(3ms), At(4ms), nullptr); }));
}

TEST_F(RateMonotonicTest, OnTheRealClockASignalDoesNotWakeASleeperEarly)
{
    const Kiv::Plc::Commons::Tests::SignalCounter signals;
    SleepSynced sleep;
    const SteadyRealtimeClock& clock = SteadyRealtimeClock::GetDefault();
    std::atomic<bool> done{false};
    TimePoint target;
    TimePoint woke;
    std::thread sleeper([&] {
        target = clock.Now() + 8ms;
        sleep.SleepUntil(target, nullptr);
        woke = clock.Now();
        done = true;
    });
    const int delivered = signals.Hammer(sleeper.native_handle(), done, 1000000);
    sleeper.join();
    EXPECT_GT(delivered, 0);
    EXPECT_GE(woke, target);
}

TEST(AuxiliariesTest, RoundsTowardsZeroAndUpToTheNextMultiple)
{
    EXPECT_EQ(Duration(-5), Auxiliaries::RoundDownToMultipleOf(Duration(-7), Duration(5)));
    EXPECT_EQ(Duration(5), Auxiliaries::RoundDownToMultipleOf(Duration(7), Duration(5)));
    EXPECT_EQ(0ns, Auxiliaries::RoundUpToMultipleOf(Duration(300us), Duration(1ms)));
    EXPECT_EQ(2ms, Auxiliaries::RoundUpToMultipleOf(Duration(1001us), Duration(1ms)));
    EXPECT_EQ(2ms, Auxiliaries::RoundUpToMultipleOf(Duration(2ms), Duration(1ms)));
    EXPECT_EQ(-1ms, Auxiliaries::RoundUpToMultipleOf(Duration(-1500us), Duration(1ms)));
    EXPECT_EQ(At(3ms), Auxiliaries::RoundUpToMultipleOf(At(2001us), 1ms));
    EXPECT_EQ(At(2ms), Auxiliaries::RoundDownToMultipleOf(At(2999us), 1ms));
}

TEST(SteadyTimeTest, TimePointsAndDurationsAsText)
{
    std::ostringstream text;
    text << At(1500ns) << " " << Duration(42) << " " << UseOffsetToTimeWindow::Watchdog;
    EXPECT_EQ("1500 42ns Watchdog", text.str());
    std::istringstream input("Io");
    UseOffsetToTimeWindow window = UseOffsetToTimeWindow::None;
    input >> window;
    EXPECT_EQ(UseOffsetToTimeWindow::Io, window);
}

} // namespace
