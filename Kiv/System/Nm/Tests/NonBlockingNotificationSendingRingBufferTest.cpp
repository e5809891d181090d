#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/RingBuffer.hpp"
#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/ThreadSafeRingBuffer.hpp"

#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace Kiv::System::Nm::Tests
{
namespace
{

using Kiv::System::Nm::Internal::NonBlockingNotificationSending::RingBuffer;
using Kiv::System::Nm::Internal::NonBlockingNotificationSending::ThreadSafeRingBuffer;

// Pushes and pops in the given pattern ('+' push of the next number, '-' pop)
// and gives what came out, -1 for a refused push and -2 for an empty pop.
std::vector<int> RunPattern(std::uint32_t capacity, const char* pattern)
{
    RingBuffer<std::unique_ptr<int>> buffer(capacity);
    std::vector<int> out;
    int next = 0;
    for (const char* step = pattern; *step != '\0'; ++step)
    {
        if (*step == '+')
        {
            auto item = std::make_unique<int>(next++);
            if (!buffer.TryPush(std::move(item)))
            {
                EXPECT_NE(nullptr, item) << "a refused item must stay with the caller";
                out.push_back(-1);
            }
        }
        else
        {
            std::unique_ptr<int> item;
            out.push_back(buffer.TryPop(item) ? *item : -2);
        }
    }
    return out;
}

TEST(NonBlockingNotificationSendingRingBufferTest, KeepsFirstInFirstOutAcrossTheWrapAndRefusesWhenFull)
{
    struct Case
    {
        std::uint32_t capacity;
        const char* pattern;
        std::vector<int> expected;
    };
    const std::vector<Case> cases{
        {3, "+++-+-+---", {0, 1, 2, 3, 4}}, {3, "++++---", {-1, 0, 1, 2}}, {1, "++-+-", {-1, 0, 2}},
        {2, "-+-", {-2, 0}}, {0, "++-", {-1, -1, -2}}, // capacity 0 refuses everything
    };
    for (const auto& testCase : cases)
    {
        EXPECT_EQ(testCase.expected, RunPattern(testCase.capacity, testCase.pattern))
            << testCase.capacity << " " << testCase.pattern;
    }
}

class NonBlockingNotificationSendingThreadSafeRingBufferTest : public Kiv::System::Ve::Tests::VeTest
{
};

// Regression: stopping must never wait for a consumer or for the queue to
// drain; with a full queue whose consumer never started, Stop returns at once
// and a late consumer leaves at once without taking anything.
TEST_F(NonBlockingNotificationSendingThreadSafeRingBufferTest, StopWithAFullQueueAndNoConsumerReturnsAtOnce)
{
    ThreadSafeRingBuffer<int> queue(2);
    EXPECT_TRUE(queue.TryPush(1));
    EXPECT_TRUE(queue.TryPush(2));
    int refused = 3;
    EXPECT_FALSE(queue.TryPush(std::move(refused)));

    const auto start = std::chrono::steady_clock::now();
    queue.Stop();
    int item = 0;
    EXPECT_FALSE(queue.WaitAndPop(item));
    EXPECT_FALSE(queue.WaitWhileRunning(60000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(0, item);
    EXPECT_EQ(2U, queue.GetCount());
    EXPECT_EQ(2U, queue.GetCapacity());
}

TEST_F(NonBlockingNotificationSendingThreadSafeRingBufferTest, StopWakesAWaitingConsumerAndEndsAPause)
{
    ThreadSafeRingBuffer<int> queue(2);
    std::atomic<int> results{0};
    std::thread consumer(
        [&]
        {
            int item = 0;
            if (!queue.WaitAndPop(item))
            {
                ++results;
            }
        });
    std::thread pausing(
        [&]
        {
            if (!queue.WaitWhileRunning(60000))
            {
                ++results;
            }
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto start = std::chrono::steady_clock::now();
    queue.Stop();
    consumer.join();
    pausing.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(2, results);
}

TEST_F(NonBlockingNotificationSendingThreadSafeRingBufferTest, PauseLastsItsTimeDespitePushesWhileRunning)
{
    ThreadSafeRingBuffer<int> queue(8);
    const auto start = std::chrono::steady_clock::now();
    std::thread producer(
        [&]
        {
            for (int i = 0; i < 4; ++i)
            {
                queue.TryPush(int(i));
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    EXPECT_TRUE(queue.WaitWhileRunning(50));
    producer.join();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    int item = -1;
    EXPECT_TRUE(queue.WaitAndPop(item));
    EXPECT_EQ(0, item);
}

} // namespace
} // namespace Kiv::System::Nm::Tests
