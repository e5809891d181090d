// Wake-up latency of a 1 ms RateMonotonic loop beside a bare clock_nanosleep
// (TIMER_ABSTIME) loop on the same 1 ms grid, measured the same way in the
// same run: the time from each activation to the return of the sleep. The
// sleeping thread runs on one CPU with SCHED_FIFO 90 and locked memory where
// the process may do so (root); otherwise the lines say "unprivileged".
// Each benchmark iteration is one batch of activations; its manual time is
// the batch's median (the *P50 pairs) or 99th percentile (the *P99 pairs).
// The maximum is a counter, printed and never compared.
#include <benchmark/benchmark.h>

#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Kiv/Plc/Commons/Benchmarks/RealtimeEnvironment.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/RateMonotonic.hpp"
#include "Kiv/System/Commons/Benchmarks/RatioReporter.hpp"

namespace
{

using namespace std::chrono_literals;
using namespace Kiv::Plc::Commons::Internal::Esm::Realtime;
using Kiv::Plc::Commons::Benchmarks::RealtimeEnvironment;
using Kiv::System::Commons::Benchmarks::RatioReporter;

constexpr int Activations = 300;

TimePoint Now()
{
    return std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now());
}

// Real-time scheduling of the calling thread for one scope, as far as allowed.
class RealtimeScope
{
public:
    RealtimeScope()
    {
        cpu_set_t cpus;
        CPU_ZERO(&cpus);
        CPU_SET(1, &cpus);
        pinned = ::pthread_setaffinity_np(::pthread_self(), sizeof cpus, &cpus) == 0;
        ::pthread_getschedparam(::pthread_self(), &previousPolicy, &previousParameters);
        sched_param parameters{};
        parameters.sched_priority = 90;
        fifo = ::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &parameters) == 0;
        locked = ::mlockall(MCL_CURRENT | MCL_FUTURE) == 0;
    }

    ~RealtimeScope()
    {
        if (locked)
        {
            ::munlockall();
        }
        ::pthread_setschedparam(::pthread_self(), previousPolicy, &previousParameters);
    }

    bool IsRealtime() const
    {
        return pinned && fifo && locked;
    }

private:
    bool pinned = false;
    bool fifo = false;
    bool locked = false;
    int previousPolicy = SCHED_OTHER;
    sched_param previousParameters{};
};

// Runs one batch per iteration: sleep(wakeup) sleeps to the next activation
// and stores it; the latency is the time from it to the return.
void MeasureLatency(benchmark::State& state, double quantile, const std::function<void(TimePoint&)>& sleep)
{
    RealtimeScope scope;
    std::vector<double> latencies(Activations);
    double maximum = 0;
    for (auto _ : state)
    {
        for (double& latency : latencies)
        {
            TimePoint wakeup;
            sleep(wakeup);
            latency = std::chrono::duration<double>(Now() - wakeup).count();
        }
        std::sort(latencies.begin(), latencies.end());
        maximum = std::max(maximum, latencies.back());
        state.SetIterationTime(latencies[static_cast<std::size_t>(quantile * (latencies.size() - 1))]);
    }
    state.counters["max_us"] = maximum * 1e6;
    state.SetLabel(scope.IsRealtime() ? "fifo90 cpu1 locked" : "unprivileged");
}

void RateMonotonicLoop(benchmark::State& state, double quantile)
{
    RealtimeEnvironment environment;
    RateMonotonic schedule(TimeModel::Unsynced, 1ms, UseOffsetToTimeWindow::None);
    MeasureLatency(state, quantile, [&](TimePoint& wakeup) { schedule.Sleep(&wakeup, nullptr); });
}

void BareClockNanosleepLoop(benchmark::State& state, double quantile)
{
    TimePoint next = TimePoint((Now().time_since_epoch() / 1ms + 1) * 1ms);
    MeasureLatency(state, quantile, [&](TimePoint& wakeup) {
        const std::int64_t count = next.time_since_epoch().count();
        const timespec until{static_cast<time_t>(count / 1000000000), static_cast<long>(count % 1000000000)};
        while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR)
        {
        }
        wakeup = next;
        next += 1ms;
        if (next < Now())
        {
            next = TimePoint((Now().time_since_epoch() / 1ms + 1) * 1ms);
        }
    });
}

void RateMonotonicWakeP50(benchmark::State& state)
{
    RateMonotonicLoop(state, 0.5);
}

void BareClockNanosleepWakeP50(benchmark::State& state)
{
    BareClockNanosleepLoop(state, 0.5);
}

void RateMonotonicWakeP99(benchmark::State& state)
{
    RateMonotonicLoop(state, 0.99);
}

void BareClockNanosleepWakeP99(benchmark::State& state)
{
    BareClockNanosleepLoop(state, 0.99);
}

BENCHMARK(RateMonotonicWakeP50)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareClockNanosleepWakeP50)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(RateMonotonicWakeP99)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareClockNanosleepWakeP99)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

// The names as the library forms them from the settings above.
constexpr const char* Suffix = "/iterations:3/manual_time";

const bool registered =
    RatioReporter::Register("RateMonotonicWakeP50", std::string("RateMonotonicWakeP50") + Suffix,
                            std::string("BareClockNanosleepWakeP50") + Suffix) &&
    RatioReporter::Register("RateMonotonicWakeP99", std::string("RateMonotonicWakeP99") + Suffix,
                            std::string("BareClockNanosleepWakeP99") + Suffix);

} // namespace
