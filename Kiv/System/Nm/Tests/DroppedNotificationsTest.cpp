#include "Kiv/System/Nm/Internal/NotificationBroker/DroppedNotifications.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace Kiv::System::Nm::Internal::NotificationBroker::Tests
{
namespace
{

using Clock = DroppedNotifications::Clock;
using std::chrono::seconds;

} // namespace

// Pins that a drop is never silent: the first one is reported at once and
// later ones, bunched per interval, with the number since the last report.
TEST(DroppedNotificationsTest, ReportsFirstDropAtOnceThenOncePerInterval)
{
    DroppedNotifications dropped(seconds(10));
    const Clock::time_point start{seconds(1000)};
    struct Step
    {
        Clock::duration at;
        std::uint64_t reported;
    };
    const std::vector<Step> steps{
        {seconds(0), 1},  // first drop: at once
        {seconds(1), 0},  // within the interval
        {seconds(9), 0},  //
        {seconds(10), 3}, // interval over: the two held back and this one
        {seconds(11), 0}, //
        {seconds(30), 2}, //
    };
    for (const Step& step : steps)
    {
        EXPECT_EQ(step.reported, dropped.OnDrop(start + step.at)) << "at " << (step.at / seconds(1)) << " s";
    }
    EXPECT_EQ(6u, dropped.GetCount());
    EXPECT_EQ(0u, dropped.TakeUnreported());
    dropped.OnDrop(start + seconds(31));
    EXPECT_EQ(1u, dropped.TakeUnreported());
    EXPECT_EQ(0u, dropped.TakeUnreported());
}

TEST(DroppedNotificationsTest, ConcurrentDropsAreAllCountedAndReportedOnce)
{
    DroppedNotifications dropped(std::chrono::microseconds(50));
    std::atomic<std::uint64_t> reported{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t)
    {
        senders.emplace_back([&] {
            for (int i = 0; i < 10000; ++i)
            {
                reported += dropped.OnDrop(Clock::now());
            }
        });
    }
    for (std::thread& sender : senders)
    {
        sender.join();
    }
    EXPECT_EQ(40000u, dropped.GetCount());
    EXPECT_EQ(40000u, reported + dropped.TakeUnreported());
}

} // namespace Kiv::System::Nm::Internal::NotificationBroker::Tests
