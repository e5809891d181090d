#include "Kiv/System/Nm/Internal/ThreadSafeQueue.hpp"

#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace Kiv::System::Nm::Tests
{
namespace
{

using Internal::ThreadSafeQueue;

class ThreadSafeQueueTest : public Ve::Tests::VeTest
{
};

std::vector<int> Drain(ThreadSafeQueue<int>& queue, std::size_t count)
{
    std::vector<int> values;
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::shared_ptr<int> element = queue.WaitAndPop();
        values.push_back(element == nullptr ? -1 : *element);
    }
    return values;
}

} // namespace

TEST_F(ThreadSafeQueueTest, FullQueueRefusesWithoutStoringAndKeepsOrder)
{
    ThreadSafeQueue<int> queue(2);
    EXPECT_EQ(2u, queue.GetCapacity());
    EXPECT_TRUE(queue.TryPush(std::make_shared<int>(1)));
    EXPECT_TRUE(queue.TryPush(std::make_shared<int>(2)));
    EXPECT_FALSE(queue.TryPush(std::make_shared<int>(3)));
    EXPECT_EQ(2u, queue.GetCount());
    EXPECT_EQ((std::vector<int>{1, 2}), Drain(queue, 2));
    EXPECT_TRUE(queue.TryPush(std::make_shared<int>(4)));
    EXPECT_EQ((std::vector<int>{4}), Drain(queue, 1));
}

TEST_F(ThreadSafeQueueTest, CapacityZeroRefusesEverything)
{
    ThreadSafeQueue<int> queue(0);
    EXPECT_FALSE(queue.TryPush(std::make_shared<int>(1)));
    EXPECT_EQ(0u, queue.GetCount());
}

// Pins that a stop never waits for room: the end marker fits into a full
// queue, behind what is queued.
TEST_F(ThreadSafeQueueTest, EndMarkerGoesBehindAFullQueue)
{
    ThreadSafeQueue<int> queue(1);
    ASSERT_TRUE(queue.TryPush(std::make_shared<int>(7)));
    queue.PushEndMarker();
    EXPECT_EQ(2u, queue.GetCount());
    EXPECT_EQ((std::vector<int>{7, -1}), Drain(queue, 2));
}

TEST_F(ThreadSafeQueueTest, ClearCountsNotificationsButNotEndMarkers)
{
    ThreadSafeQueue<int> queue(4);
    ASSERT_TRUE(queue.TryPush(std::make_shared<int>(1)));
    ASSERT_TRUE(queue.TryPush(std::make_shared<int>(2)));
    queue.PushEndMarker();
    const std::weak_ptr<int> watched = [&] {
        auto element = std::make_shared<int>(3);
        std::weak_ptr<int> weak = element;
        EXPECT_TRUE(queue.TryPush(std::move(element)));
        return weak;
    }();
    EXPECT_EQ(3u, queue.Clear());
    EXPECT_EQ(0u, queue.GetCount());
    EXPECT_TRUE(watched.expired());
}

TEST_F(ThreadSafeQueueTest, ConsumerWaitsForProducers)
{
    ThreadSafeQueue<int> queue(1000);
    std::vector<int> received;
    std::thread consumer([&] {
        for (;;)
        {
            const std::shared_ptr<int> element = queue.WaitAndPop();
            if (element == nullptr)
            {
                return;
            }
            received.push_back(*element);
        }
    });
    for (int i = 0; i < 500; ++i)
    {
        while (!queue.TryPush(std::make_shared<int>(i)))
        {
            std::this_thread::yield();
        }
    }
    queue.PushEndMarker();
    consumer.join();
    ASSERT_EQ(500u, received.size());
    for (int i = 0; i < 500; ++i)
    {
        EXPECT_EQ(i, received[i]);
    }
}

} // namespace Kiv::System::Nm::Tests
