// How late the calls of a 1 ms FIFO timer of the layer come, against the
// kernel's reference measurement: cyclictest (rt-tests) with the same period,
// priority, memory locking and duration. Lateness of call k is its start time
// minus (first call + k ms): the first call comes right when the timer thread
// has read its start time.
//
// The timer catches up after a late call instead of skipping periods, so one
// delay of d ms makes about d late calls in a row; cyclictest skips the
// periods it missed and counts the delay once. Compare maxima with maxima;
// our p99 counts every call of such a run. cyclictest's percentiles come from
// its latency histogram (-h, one bin per microsecond), so p50 is compared with
// p50 and p99 with p99.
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
#include <utility>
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

// The number after `label` in cyclictest's output ("# Max Latencies: 00030").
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

// The largest bin of cyclictest's histogram, in microseconds.
constexpr int HistogramUs = 10000;

// Percentiles from the histogram lines ("000012 000345": latency in us, count)
// of one thread; latencies beyond the histogram ("# Histogram Overflows:")
// count as beyond its last bin. False without histogram lines.
bool HistogramPercentiles(const std::string& text, double& p50, double& p99)
{
    std::vector<std::pair<int, std::uint64_t>> bins;
    std::size_t from = 0;
    while (from < text.size())
    {
        const std::size_t to = std::min(text.find('\n', from), text.size());
        const std::string line = text.substr(from, to - from);
        from = to + 1;
        if (line.empty() || line[0] < '0' || line[0] > '9')
        {
            continue;
        }
        try
        {
            std::size_t used = 0;
            const int latency = std::stoi(line, &used);
            const std::uint64_t count = std::stoull(line.substr(used));
            bins.emplace_back(latency, count);
        }
        catch (const std::exception&)
        {
        }
    }
    double overflows = 0;
    ValueAfter(text, "# Histogram Overflows:", overflows);
    std::uint64_t total = static_cast<std::uint64_t>(overflows);
    for (const auto& bin : bins)
    {
        total += bin.second;
    }
    if (bins.empty() || total == 0)
    {
        return false;
    }
    // The same rank as PercentileUs: index fraction * (n - 1).
    const auto percentile = [&](double fraction) {
        const auto rank = static_cast<std::uint64_t>(fraction * static_cast<double>(total - 1));
        std::uint64_t seen = 0;
        for (const auto& [latency, count] : bins)
        {
            seen += count;
            if (seen > rank)
            {
                return static_cast<double>(latency);
            }
        }
        return static_cast<double>(HistogramUs);
    };
    p50 = percentile(0.50);
    p99 = percentile(0.99);
    return true;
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
                             std::to_string(Calls), "-q", "-h", std::to_string(HistogramUs)},
                            output);
    }
    double p50 = 0;
    double p99 = 0;
    double max = 0;
    if (!ran || !HistogramPercentiles(output, p50, p99) || !ValueAfter(output, "# Max Latencies:", max))
    {
        state.SkipWithError("cyclictest failed or printed no histogram");
        return;
    }
    state.counters["p50_us"] = p50;
    state.counters["p99_us"] = p99;
    state.counters["max_us"] = max;
    BenchmarkSummary::Record("cyclictest_p50_us", p50);
    BenchmarkSummary::Record("cyclictest_p99_us", p99);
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
    if (BenchmarkSummary::Median("cyclictest_p50_us", p50) && BenchmarkSummary::Median("cyclictest_p99_us", p99) &&
        BenchmarkSummary::Median("cyclictest_max_us", max))
    {
        out << "cyclictest p50/p99/max: " << p50 << '/' << p99 << '/' << max << " us\n";
    }
    BenchmarkSummary::PrintRatio(out, "timer_p50_vs_cyclictest_p50", "timer_p50_us", "cyclictest_p50_us");
    BenchmarkSummary::PrintRatio(out, "timer_p99_vs_cyclictest_p99", "timer_p99_us", "cyclictest_p99_us");
    BenchmarkSummary::PrintRatio(out, "timer_max_vs_cyclictest_max", "timer_max_us", "cyclictest_max_us");
});

} // namespace
