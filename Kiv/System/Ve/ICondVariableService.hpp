#pragma once

#include <chrono>
#include <cstdint>

namespace Kiv::System::Ve
{

class IMutexService;

// Lets a thread wait, with or without a time limit, until another thread
// signals it. The caller holds the mutex it passes; every wait returns with
// that mutex locked again. Spurious wake-ups are possible, as with POSIX.
class ICondVariableService
{
public:
    // A point on the monotonic clock, so that setting the wall clock does not
    // move a deadline.
    using Deadline = std::chrono::time_point<std::chrono::steady_clock, std::chrono::nanoseconds>;

    virtual ~ICondVariableService() = default;

    virtual void Wait(IMutexService& mutex) = 0;
    // false when the timeout passed before a notification.
    virtual bool WaitFor(IMutexService& mutex, std::uint32_t timeoutMs) = 0;
    // false when the monotonic clock reached the deadline before a notification.
    virtual bool WaitUntil(IMutexService& mutex, Deadline deadline) = 0;
    virtual void NotifyOne() = 0;
    virtual void NotifyAll() = 0;
};

} // namespace Kiv::System::Ve
