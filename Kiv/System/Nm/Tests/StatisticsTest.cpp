#include "Kiv/System/Nm/Internal/NotificationBroker/Statistics.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace Kiv::System::Nm::Internal::NotificationBroker::Tests
{

TEST(StatisticsTest, CountsEverySendFromManyThreads)
{
    Statistics statistics;
    EXPECT_EQ(0u, statistics.GetNumberOfSendNotifications());
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t)
    {
        senders.emplace_back([&statistics] {
            for (int i = 0; i < 1000; ++i)
            {
                statistics.OnSendNotification();
            }
        });
    }
    for (std::thread& sender : senders)
    {
        sender.join();
    }
    EXPECT_EQ(4000u, statistics.GetNumberOfSendNotifications());
}

} // namespace Kiv::System::Nm::Internal::NotificationBroker::Tests
