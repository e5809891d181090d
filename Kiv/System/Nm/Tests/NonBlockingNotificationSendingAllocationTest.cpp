#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/Proxy.hpp"

#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"
#include "Kiv/System/Nm/Tests/AllocationCounting.hpp"
#include "Kiv/System/Nm/Tests/NonBlockingNotificationSendingTestSupport.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>

// Counts the allocations of the calling thread while a test asks for it. Every
// unaligned form is replaced, so each allocation is freed by the matching
// form (the sanitizers check that pairing); the allocations themselves go to
// malloc, which the sanitizers still watch.
namespace
{

thread_local bool countAllocations = false;
thread_local std::size_t allocationCount = 0;

void* Allocate(std::size_t size)
{
    if (countAllocations)
    {
        ++allocationCount;
    }
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr)
    {
        throw std::bad_alloc();
    }
    return memory;
}

} // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}

void* operator new[](std::size_t size)
{
    return Allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return Allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return Allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

namespace Kiv::System::Nm::Tests
{

// The count above for the other tests of this program (AllocationCounting.hpp).
void StartCountingAllocations() noexcept
{
    allocationCount = 0;
    countAllocations = true;
}

std::size_t StopCountingAllocations() noexcept
{
    countAllocations = false;
    return allocationCount;
}

namespace
{

using Kiv::System::Nm::Internal::NonBlockingNotificationSending::Proxy;

class AllocationCounter
{
public:
    AllocationCounter()
    {
        allocationCount = 0;
        countAllocations = true;
    }
    ~AllocationCounter() { countAllocations = false; }

    std::size_t Stop()
    {
        countAllocations = false;
        return allocationCount;
    }
};

FieldList PayloadFromSlot(NonBlockingNotificationSendingAdapter::CreatePayloadFunctorArg argument)
{
    return MakeFields({argument.slotIndex});
}

class NonBlockingNotificationSendingAllocationTest
    : public Kiv::System::Commons::Diagnostics::Logging::Tests::LoggingTest
{
};

// What a non-blocking registration does per send: queue a payload function
// with its argument and the registration's future. Only the payload is built
// (and allocated) later, on the sending thread.
TEST_F(NonBlockingNotificationSendingAllocationTest, QueueingAPayloadFunctionAllocatesNothingOnTheCallersThread)
{
    FakeNotificationSending sending;
    sending.Block();
    Proxy proxy(sending, 4);
    auto buffer = std::make_shared<NonBlockingNotificationRegistration3ArgumentsBufferBase>();
    std::vector<Future<NotificationId>> futures;
    for (int i = 0; i < 6; ++i)
    {
        futures.push_back(Future<NotificationId>::CreateByPromise());
    }
    Future<void> unregistered = Future<void>::CreateByPromise();

    {
        // The counter sees the allocations of this thread at all.
        AllocationCounter probe;
        std::vector<int> allocated(100);
        EXPECT_EQ(1U, probe.Stop());
    }

    std::size_t allocations = 0;
    {
        AllocationCounter counter;
        for (std::uint32_t slot = 0; slot < 6; ++slot)
        {
            // The first is taken by the blocked thread, four fill the queue,
            // the sixth is refused.
            proxy.NonBlockingSendNotification(
                NotificationNameId(3), SomeTimestamp(), &PayloadFromSlot, {buffer, slot}, futures[slot]);
            if (slot == 0)
            {
                countAllocations = false;
                ASSERT_TRUE(sending.WaitForCalls(1));
                countAllocations = true;
            }
        }
        proxy.NonBlockingUnregisterNotification(NotificationNameId(3), unregistered); // refused as well
        allocations = counter.Stop();
    }
    EXPECT_EQ(0U, allocations);
    EXPECT_FALSE(futures[5].IsValid());
    EXPECT_FALSE(unregistered.IsValid());

    sending.Release();
    ASSERT_TRUE(WaitForCompletion(futures[4]));
    const auto calls = sending.GetCalls();
    ASSERT_EQ(5U, calls.size());
    for (std::uint32_t slot = 0; slot < 5; ++slot)
    {
        EXPECT_EQ(NotificationId(1000 + slot), futures[slot].GetValue());
        EXPECT_EQ(slot, calls[slot].fields.at(1).GetValue<std::uint32_t>());
    }
}

} // namespace
} // namespace Kiv::System::Nm::Tests
