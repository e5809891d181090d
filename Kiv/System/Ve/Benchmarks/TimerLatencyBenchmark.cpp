// How late the calls of a 1 ms FIFO timer of the layer come, against the
// kernel's reference measurement: cyclictest (rt-tests) with the same period,
// priority, memory locking and duration. Lateness of call k is its start time
// minus (first call + k ms): the first call comes right when the timer thread
// has read its start time.
//
// The timer catches up after a late call instead of skipping periods, so one
// delay of d ms makes about d late calls in a row; cyclictest skips the
// periods it missed and counts the delay once. Compare maxima with maxima;
// our p99 counts every call of such a run.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Kiv/Exception.hpp"
#include "Kiv/System/Ve/Benchmarks/BenchmarkSummary.hpp"
#include "Kiv/System/Ve/Benchmarks/OsLayer.hpp"
#include "Kiv/System/Ve/ITimerService.hpp"
#include "Kiv/System/Ve/Internal/Linux/TimerService.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

extern char** environ;

namespace
{

using Kiv::System::Ve::Benchmarks::BenchmarkSummary;
using Kiv::System::Ve::Benchmarks::OsLayer;

constexpr std::uint32_t IntervalUs = 1000;
constexpr std::size_t Calls = 10000; // 10 s
constexpr std::uint32_t Priority = 80;

std::int64_t NowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool CanUseFifo()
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

struct Samples
{
    std::vector<std::int64_t> starts = std::vector<std::int64_t>(Calls);
    std::atomic<std::size_t> count{0};
};

void RecordCall(void* context)
{
    auto* samples = static_cast<Samples*>(context);
    const std::size_t index = samples->count.load(std::memory_order_relaxed);
    if (index < Calls)
    {
        samples->starts[index] = NowNs();
    }
    samples->count.store(index + 1, std::memory_order_release);
}

double PercentileUs(const std::vector<std::int64_t>& sortedNs, double fraction)
{
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(sortedNs.size() - 1));
    return static_cast<double>(sortedNs[index]) / 1000.0;
}

void BM_TimerLateness(benchmark::State& state)
{
    OsLayer layer;
    const std::uint32_t priority = CanUseFifo() ? Priority : 0;
    // As cyclictest -m does, and with the same latency request it makes.
    mlockall(MCL_CURRENT | MCL_FUTURE);
    try
    {
        Kiv::System::Ve::Internal::Linux::TimerService::SetLatencyTarget();
    }
    catch (const Kiv::Exception&)
    {
    }

    Samples samples;
    for (auto _ : state)
    {
        samples.count = 0;
        std::unique_ptr<Kiv::System::Ve::ITimerService> timer(
            Kiv::System::Ve::Internal::ServiceFactory::GetInstance().CreateTimer(IntervalUs, "bench-timer", priority,
                                                                                 &samples, &RecordCall, 0));
        timer->Start();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (samples.count.load(std::memory_order_acquire) < Calls && std::chrono::steady_clock::now() < giveUp)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        timer->Stop();
    }
    const std::size_t recorded = std::min(samples.count.load(), Calls);
    if (recorded < 2)
    {
        state.SkipWithError("the timer did not run");
        return;
    }

    std::vector<std::int64_t> lateness;
    lateness.reserve(recorded - 1);
    for (std::size_t k = 1; k < recorded; ++k)
    {
        lateness.push_back(samples.starts[k] - (samples.starts[0] + static_cast<std::int64_t>(k) * IntervalUs * 1000));
    }
    std::sort(lateness.begin(), lateness.end());
    const double p50 = PercentileUs(lateness, 0.50);
    const double p99 = PercentileUs(lateness, 0.99);
    const double max = static_cast<double>(lateness.back()) / 1000.0;
    state.counters["p50_us"] = p50;
    state.counters["p99_us"] = p99;
    state.counters["max_us"] = max;
    state.counters["calls"] = static_cast<double>(recorded);
    state.counters["fifo_prio"] = priority;
    BenchmarkSummary::Record("timer_p50_us", p50);
    BenchmarkSummary::Record("timer_p99_us", p99);
    BenchmarkSummary::Record("timer_max_us", max);
}
BENCHMARK(BM_TimerLateness)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs a program with an argument vector and returns its standard output.
bool RunAndCapture(const std::vector<std::string>& arguments, std::string& output)
{
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
    {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
    {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0)
    {
        close(pipeEnds[0]);
        return false;
    }
    char buffer[4096];
    for (;;)
    {
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got > 0)
        {
            output.append(buffer, static_cast<std::size_t>(got));
        }
        else if (got == 0 || errno != EINTR)
        {
            break;
        }
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The number after `label` in cyclictest's summary line ("... Min: 2 Act: 3
// Avg: 3 Max: 30").
bool ValueAfter(const std::string& text, const std::string& label, double& value)
{
    const std::size_t at = text.rfind(label);
    if (at == std::string::npos)
    {
        return false;
    }
    try
    {
        value = std::stod(text.substr(at + label.size()));
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool FindInPath(const char* program)
{
    const char* path = getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t from = 0;
    while (from <= folders.size())
    {
        const std::size_t to = std::min(folders.find(':', from), folders.size());
        const std::string candidate = folders.substr(from, to - from) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0)
        {
            return true;
        }
        from = to + 1;
    }
    return false;
}

void BM_Cyclictest(benchmark::State& state)
{
    if (!FindInPath("cyclictest"))
    {
        state.SkipWithError("cyclictest is not installed");
        for (auto _ : state)
        {
        }
        return;
    }
    std::string output;
    bool ran = false;
    for (auto _ : state)
    {
        ran = RunAndCapture({"cyclictest", "-m", "-p", std::to_string(Priority), "-i", std::to_string(IntervalUs), "-l",
                             std::to_string(Calls), "-q"},
                            output);
    }
    double min = 0;
    double avg = 0;
    double max = 0;
    if (!ran || !ValueAfter(output, "Min:", min) || !ValueAfter(output, "Avg:", avg) ||
        !ValueAfter(output, "Max:", max))
    {
        state.SkipWithError("cyclictest failed or printed no summary");
        return;
    }
    state.counters["min_us"] = min;
    state.counters["avg_us"] = avg;
    state.counters["max_us"] = max;
    BenchmarkSummary::Record("cyclictest_min_us", min);
    BenchmarkSummary::Record("cyclictest_avg_us", avg);
    BenchmarkSummary::Record("cyclictest_max_us", max);
}
BENCHMARK(BM_Cyclictest)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

const bool summaryRegistered = BenchmarkSummary::AddPrinter([](std::ostream& out) {
    double p50 = 0;
    double p99 = 0;
    double max = 0;
    if (BenchmarkSummary::Median("timer_p50_us", p50) && BenchmarkSummary::Median("timer_p99_us", p99) &&
        BenchmarkSummary::Median("timer_max_us", max))
    {
        out << "timer lateness p50/p99/max: " << p50 << '/' << p99 << '/' << max << " us\n";
    }
    double min = 0;
    double avg = 0;
    if (BenchmarkSummary::Median("cyclictest_min_us", min) && BenchmarkSummary::Median("cyclictest_avg_us", avg) &&
        BenchmarkSummary::Median("cyclictest_max_us", max))
    {
        out << "cyclictest min/avg/max: " << min << '/' << avg << '/' << max << " us\n";
    }
    BenchmarkSummary::PrintRatio(out, "timer_p99_vs_cyclictest_max", "timer_p99_us", "cyclictest_max_us");
    BenchmarkSummary::PrintRatio(out, "timer_max_vs_cyclictest_max", "timer_max_us", "cyclictest_max_us");
    BenchmarkSummary::PrintRatio(out, "timer_p50_vs_cyclictest_avg", "timer_p50_us", "cyclictest_avg_us");
});

} // namespace
