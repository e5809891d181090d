#pragma once

#include <pthread.h>
#include <sched.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::System::Ve::Tests
{

// What the kernel says about a thread, read from outside the layer's API.

inline std::int64_t MonotonicNowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Polls until the predicate holds; false when the (generous) time ran out.
template <class Predicate>
bool WaitUntilTrue(Predicate predicate, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!predicate())
    {
        if (std::chrono::steady_clock::now() > end)
        {
            return predicate();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline std::size_t CountThreadsOfProcess()
{
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

// The thread count to come back to. A sanitizer may start a helper thread of
// its own at the first thread creation, so one thread is made first; a joined
// thread may still be listed for a moment, so its entry is waited out.
inline std::size_t BaselineThreadCount()
{
    pid_t tid = 0;
    std::thread([&tid] { tid = gettid(); }).join();
    const std::string entry = "/proc/self/task/" + std::to_string(tid);
    WaitUntilTrue([&entry] { return !std::filesystem::exists(entry); });
    return CountThreadsOfProcess();
}

inline std::string ReadThreadName(pid_t tid)
{
    std::ifstream comm("/proc/self/task/" + std::to_string(tid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

inline std::vector<int> CpusOf(pid_t tid)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (sched_getaffinity(tid, sizeof set, &set) != 0)
    {
        return cpus;
    }
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    {
        if (CPU_ISSET(cpu, &set))
        {
            cpus.push_back(cpu);
        }
    }
    return cpus;
}

// The CPUs of `mask` (bit i = CPU i) that this process may use.
inline std::vector<int> AllowedCpusOf(std::uint32_t mask)
{
    std::vector<int> result;
    for (int cpu : CpusOf(0))
    {
        if (cpu < 32 && ((mask >> cpu) & 1u) != 0)
        {
            result.push_back(cpu);
        }
    }
    return result;
}

// The lowest CPU this process may use, as a one-bit mask of the 32 that the
// settings can name.
inline std::uint32_t FirstAllowedCpuMask()
{
    const std::vector<int> cpus = AllowedCpusOf(0xFFFFFFFFu);
    return cpus.empty() ? 0u : (1u << cpus.front());
}

// Whether this process may run threads with FIFO scheduling (root, or the
// capability, or an RLIMIT_RTPRIO above 0).
inline bool CanUseFifo()
{
    bool allowed = false;
    std::thread probe([&allowed] {
        sched_param parameters{};
        parameters.sched_priority = 1;
        allowed = pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameters) == 0;
    });
    probe.join();
    return allowed;
}

} // namespace Kiv::System::Ve::Tests
