#include "Kiv/System/Nm/NonBlockingNotificationRegistration3.hpp"

#include "Kiv/System/Nm/Tests/AllocationCounting.hpp"
#include "Kiv/System/Nm/Tests/NonBlockingNotificationRegistrationTestSupport.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace Kiv::System::Nm::Tests
{
namespace
{

using Registration = NonBlockingNotificationRegistration3<OvenPayload, OvenPayload::Arguments>;

class NonBlockingNotificationRegistration3AllocationTest : public NonBlockingRegistrationTest
{
};

// Real-time senders may not allocate: an accepted send only copies plain
// values and two shared pointers; the payload is built on the sending thread.
// A send refused by the full queue gives its slot back without allocating.
TEST_F(NonBlockingNotificationRegistration3AllocationTest, SendsAllocateNothingOnTheCallersThread)
{
    StartProxy(4);
    Registration registration("Plant.Oven.Temperature", "Oven", Severity::Info, 8, CreateAdapter());
    HoldSendingThread();
    const DateTime timestamp = SomeTimestamp();
    std::vector<Future<NotificationId>> futures;
    futures.reserve(6);

    {
        ScopedAllocationCount probe; // the counter sees this thread's allocations at all
        std::vector<int> allocated(10);
        EXPECT_EQ(1U, probe.Stop());
    }

    std::size_t allocations = 0;
    {
        ScopedAllocationCount counter;
        for (int i = 0; i < 6; ++i)
        {
            // Four fill the queue, the last two are refused.
            futures.push_back(registration.SendNotificationWithTimestamp(timestamp, 20.0 + i, i));
        }
        allocations = counter.Stop();
    }
    EXPECT_EQ(0U, allocations);
    EXPECT_FALSE(futures[5].IsValid());
    EXPECT_EQ(4U, registration.GetArgumentsBuffer()->GetUsedCount());

    sending.Release();
    ASSERT_TRUE(sending.WaitForCalls(6)); // register, the held call, four sends
    const auto calls = sending.GetCalls();
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ("Send", calls[2 + i].operation);
        EXPECT_EQ(i, calls[2 + i].fields.at(2).GetValue<std::int32_t>());
    }

    // While the sending thread runs, sends stay free of allocations too.
    {
        ScopedAllocationCount counter;
        const Future<NotificationId> sent = registration.SendNotificationWithTimestamp(timestamp, 30.0, 9);
        allocations = counter.Stop();
        ASSERT_TRUE(WaitForCompletion(sent));
        EXPECT_EQ(NotificationId(1004), sent.GetValue());
    }
    EXPECT_EQ(0U, allocations);
}

} // namespace
} // namespace Kiv::System::Nm::Tests
