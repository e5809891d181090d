#pragma once

#include <pthread.h>
#include <sched.h>

#include <cstdint>

namespace Kiv::System::Ve::Internal::Linux
{

// How the layer's own threads (thread and timer services) turn their settings
// into scheduling and CPU placement, so that both kinds of thread read a
// priority and an affinity mask the same way. The calls return the POSIX error
// number (0 on success); each service words its own failure message.
class ThreadAttributes
{
public:
    ThreadAttributes() = delete;

    // Bit n of the mask selects CPU n. The kernel's set is 1024 bits wide; the
    // settings only ever name the first 32.
    static cpu_set_t MakeCpuSet(std::uint32_t mask) noexcept;
    // Priority 0 is the ordinary time-shared policy; any other value is a
    // real-time FIFO priority.
    static int SchedulingPolicy(std::uint32_t priority) noexcept;

    // Moves a running thread to the policy and priority that priority stands for.
    static int ChangePriority(pthread_t thread, std::uint32_t priority) noexcept;
    // Pins a running thread to the CPUs of the mask, exactly as given.
    static int ChangeCpuAffinity(pthread_t thread, std::uint32_t mask) noexcept;
};

} // namespace Kiv::System::Ve::Internal::Linux
