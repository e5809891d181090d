#pragma once

#include <cstddef>

namespace Kiv::System::Nm::Tests
{

// The test program replaces the global operator new once, in
// NonBlockingNotificationSendingAllocationTest.cpp, with one that counts the
// allocations of a thread while asked to. These start (from 0) and stop that
// count for the calling thread.
void StartCountingAllocations() noexcept;
std::size_t StopCountingAllocations() noexcept;

// Counts the calling thread's allocations from construction to Stop.
class ScopedAllocationCount
{
public:
    ScopedAllocationCount() noexcept { StartCountingAllocations(); }
    ~ScopedAllocationCount() { StopCountingAllocations(); }

    ScopedAllocationCount(const ScopedAllocationCount&) = delete;
    ScopedAllocationCount& operator=(const ScopedAllocationCount&) = delete;

    std::size_t Stop() noexcept { return StopCountingAllocations(); }
};

} // namespace Kiv::System::Nm::Tests
