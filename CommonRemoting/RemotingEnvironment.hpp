#pragma once

#include <atomic>
#include <cstdint>

namespace CommonRemoting
{

// Process-wide timing values of the library: the stream loops poll the
// transport and sleep WaitTime between tries.
class RemotingEnvironment
{
public:
    // Milliseconds between polls of an idle connection.
    static inline std::atomic<std::int32_t> IdleTime{5};
    // Milliseconds a stream sleeps while it waits for its transport.
    static inline std::atomic<std::int32_t> WaitTime{1};

    // Milliseconds of the monotonic clock.
    static std::int64_t GetTickCount();
    static void Sleep(std::int32_t milliseconds);
};

} // namespace CommonRemoting
