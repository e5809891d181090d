#include "Kiv/System/Ve/Internal/Linux/ThreadAttributes.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

cpu_set_t ThreadAttributes::MakeCpuSet(std::uint32_t mask) noexcept
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (unsigned cpu = 0; cpu < 32; ++cpu)
    {
        if ((mask >> cpu) & 1u)
        {
            CPU_SET(cpu, &set);
        }
    }
    return set;
}

int ThreadAttributes::SchedulingPolicy(std::uint32_t priority) noexcept
{
    return priority != 0 ? SCHED_FIFO : SCHED_OTHER;
}

int ThreadAttributes::ChangePriority(pthread_t thread, std::uint32_t priority) noexcept
{
    sched_param parameters{};
    parameters.sched_priority = static_cast<int>(priority);
    return pthread_setschedparam(thread, SchedulingPolicy(priority), &parameters);
}

int ThreadAttributes::ChangeCpuAffinity(pthread_t thread, std::uint32_t mask) noexcept
{
    const cpu_set_t cpus = MakeCpuSet(mask);
    return pthread_setaffinity_np(thread, sizeof cpus, &cpus);
}

} // namespace Kiv::System::Ve::Internal::Linux
