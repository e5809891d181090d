#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "Kiv/System/Commons/Threading/ConditionVariable.hpp"
#include "Kiv/System/Commons/Threading/Mutex.hpp"
#include "Kiv/System/Commons/Threading/Thread.hpp"

namespace Kiv::System::Commons::Threading::Internal
{

// The timed wait of the auto-reset events: in slices of at most a second, so
// that a Thread asked to stop notices it (ThreadInterruptException) while it
// waits. The caller holds the mutex; isSignalled reads the event's state
// under it. Returns whether the event was signalled; consumes nothing.
//
// A signal ends the wait at once: the slices that would be left end
// immediately anyway, and the last interruption check still follows.
template <class IsSignalled>
bool WaitInSlices(Mutex& mutex, ConditionVariable& condition, std::uint32_t timeoutMs, IsSignalled isSignalled)
{
    constexpr std::uint32_t maximumSliceMs = 1000;
    std::uint32_t remaining = timeoutMs;
    bool result = false;
    do
    {
        Thread::CheckInterruptOfCurrentThread();
        const std::uint32_t slice = std::min(remaining, maximumSliceMs);
        const ConditionVariable::Deadline deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(slice);
        bool woken = true;
        while (!isSignalled() && woken)
        {
            woken = condition.WaitUntilInternal(mutex, deadline);
        }
        result = isSignalled();
        remaining -= slice;
    } while (remaining > 0 && !result);
    Thread::CheckInterruptOfCurrentThread();
    return result;
}

} // namespace Kiv::System::Commons::Threading::Internal
