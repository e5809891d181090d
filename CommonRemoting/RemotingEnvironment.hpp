#pragma once

#include <atomic>
#include <cstdint>

namespace CommonRemoting
{

// Process-wide timing of the library. The hosts copy the idle and wait times
// of their RemotingSettings here before RemotingPlatformFactory::Setup, while
// no remoting thread runs; the library's threads only read them.
class RemotingEnvironment
{
public:
    // Milliseconds: the pause of polling loops that wait for other threads.
    static inline std::atomic<std::int32_t> IdleTime{5};
    // Milliseconds: the pause between two tries of a stream operation that would block.
    static inline std::atomic<std::int32_t> WaitTime{1};

    // Milliseconds of the monotonic clock; never goes back when the wall clock is set.
    static std::uint64_t GetTickCount();
    // Suspends the calling thread through the framework's sleep; a negative
    // value sleeps not at all.
    static void Sleep(std::int32_t milliseconds);
};

} // namespace CommonRemoting
