// Wake-up latency: from AutoResetEvent::Set to the return of the waiter's
// WaitOne, and from TaskQueue::EnqueueTask to the start of the task on the
// queue's thread, beside a bare condition-variable wake measured the same
// way in the same run. Each benchmark iteration is a batch of wakes of a
// waiter that is already blocked; its time is the batch's median latency (a
// mean would follow the scheduler's outliers on a loaded machine), and the
// counters give the median and the 99th percentile in microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "Kiv/System/Commons/Benchmarks/CoreEnvironment.hpp"
#include "Kiv/System/Commons/Benchmarks/RatioReporter.hpp"
#include "Kiv/System/Commons/Threading/AutoResetEvent.hpp"
#include "Kiv/System/Commons/Threading/TaskQueue.hpp"
#include "Kiv/System/Commons/Threading/ThreadState.hpp"

namespace
{

using Kiv::System::Commons::Benchmarks::CoreEnvironment;
using Kiv::System::Commons::Benchmarks::RatioReporter;
using Kiv::System::Commons::Threading::AutoResetEvent;
using Kiv::System::Commons::Threading::TaskQueue;
using Kiv::System::Commons::Threading::ThreadState;
using Clock = std::chrono::steady_clock;

// Wakes per batch.
constexpr int Wakes = 2000;
// Time the waiter gets to block before it is woken, so that every iteration
// measures a real wake-up and not a signal found on arrival.
constexpr std::chrono::microseconds SettleTime(50);

std::int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// One wake: the firing side stores when it fired, the woken side when it woke.
class WakeProbe
{
public:
    // Woken side: about to block.
    void Arm()
    {
        this->armed.store(true, std::memory_order_release);
    }

    // Firing side: waits until the other side is about to block and gives it
    // the time to do so.
    void WaitUntilArmed()
    {
        while (!this->armed.exchange(false, std::memory_order_acq_rel))
        {
            std::this_thread::yield();
        }
        std::this_thread::sleep_for(SettleTime);
    }

    template <class Action>
    void Fire(Action fire)
    {
        this->woke.store(0, std::memory_order_relaxed);
        this->fired.store(NowNs(), std::memory_order_release);
        fire();
    }

    // Woken side.
    void Woke()
    {
        this->woke.store(NowNs(), std::memory_order_release);
    }

    // Firing side: seconds from firing to waking.
    double WaitUntilWoken()
    {
        std::int64_t wokeAt = 0;
        while ((wokeAt = this->woke.load(std::memory_order_acquire)) == 0)
        {
            std::this_thread::yield();
        }
        return static_cast<double>(wokeAt - this->fired.load(std::memory_order_acquire)) * 1e-9;
    }

private:
    std::atomic<bool> armed{false};
    std::atomic<std::int64_t> fired{0};
    std::atomic<std::int64_t> woke{0};
};

// The latencies of one batch of wakes.
class Latencies
{
public:
    Latencies()
    {
        this->samples.reserve(Wakes);
    }

    void Add(double seconds)
    {
        this->samples.push_back(seconds);
    }

    // The batch's median is the iteration's time.
    void Report(benchmark::State& state)
    {
        if (this->samples.empty())
        {
            return;
        }
        std::sort(this->samples.begin(), this->samples.end());
        state.SetIterationTime(this->Percentile(0.50));
        this->p50Us.push_back(this->Percentile(0.50) * 1e6);
        this->p99Us.push_back(this->Percentile(0.99) * 1e6);
        this->samples.clear();
    }

    void SetCounters(benchmark::State& state) const
    {
        state.counters["p50_us"] = Mean(this->p50Us);
        state.counters["p99_us"] = Mean(this->p99Us);
    }

private:
    double Percentile(double fraction) const
    {
        const auto index = static_cast<std::size_t>(fraction * static_cast<double>(this->samples.size()));
        return this->samples[std::min(index, this->samples.size() - 1)];
    }

    static double Mean(const std::vector<double>& values)
    {
        double sum = 0.0;
        for (double value : values)
        {
            sum += value;
        }
        return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
    }

    std::vector<double> samples;
    std::vector<double> p50Us;
    std::vector<double> p99Us;
};

void BM_AutoResetEventWake(benchmark::State& state)
{
    CoreEnvironment environment;
    AutoResetEvent event(false);
    WakeProbe probe;
    std::atomic<bool> stop{false};
    std::thread waiter([&] {
        for (;;)
        {
            probe.Arm();
            event.WaitOne(0);
            if (stop.load())
            {
                return;
            }
            probe.Woke();
        }
    });

    Latencies latencies;
    for (auto _ : state)
    {
        for (int wake = 0; wake < Wakes; ++wake)
        {
            probe.WaitUntilArmed();
            probe.Fire([&] { event.Set(); });
            latencies.Add(probe.WaitUntilWoken());
        }
        latencies.Report(state);
    }
    stop = true;
    event.Set();
    waiter.join();
    latencies.SetCounters(state);
}
BENCHMARK(BM_AutoResetEventWake)->Iterations(1)->UseManualTime();

void BM_TaskQueueStart(benchmark::State& state)
{
    CoreEnvironment environment;
    TaskQueue queue("BenchQueue");
    queue.Start();
    WakeProbe probe;

    Latencies latencies;
    for (auto _ : state)
    {
        for (int wake = 0; wake < Wakes; ++wake)
        {
            // The queue's thread reads WaitSleepJoin from just before it blocks.
            while (queue.GetThread().GetState() != ThreadState::WaitSleepJoin)
            {
                std::this_thread::yield();
            }
            std::this_thread::sleep_for(SettleTime);
            probe.Fire([&] { queue.EnqueueTask([&probe] { probe.Woke(); }); });
            latencies.Add(probe.WaitUntilWoken());
        }
        latencies.Report(state);
    }
    queue.Stop();
    latencies.SetCounters(state);
}
BENCHMARK(BM_TaskQueueStart)->Iterations(1)->UseManualTime();

// The reference: a bare condition variable with its flag.
void BM_RawConditionVariableWake(benchmark::State& state)
{
    std::mutex mutex;
    std::condition_variable condition;
    bool signalled = false;
    WakeProbe probe;
    std::atomic<bool> stop{false};
    std::thread waiter([&] {
        for (;;)
        {
            {
                std::unique_lock<std::mutex> lock(mutex);
                probe.Arm();
                condition.wait(lock, [&] { return signalled; });
                signalled = false;
            }
            if (stop.load())
            {
                return;
            }
            probe.Woke();
        }
    });

    Latencies latencies;
    for (auto _ : state)
    {
        for (int wake = 0; wake < Wakes; ++wake)
        {
            probe.WaitUntilArmed();
            probe.Fire([&] {
                std::lock_guard<std::mutex> guard(mutex);
                signalled = true;
                condition.notify_one();
            });
            latencies.Add(probe.WaitUntilWoken());
        }
        latencies.Report(state);
    }
    stop = true;
    {
        std::lock_guard<std::mutex> guard(mutex);
        signalled = true;
        condition.notify_one();
    }
    waiter.join();
    latencies.SetCounters(state);
}
BENCHMARK(BM_RawConditionVariableWake)->Iterations(1)->UseManualTime();

const std::string raw = "BM_RawConditionVariableWake/iterations:1/manual_time";
const bool registeredEvent =
    RatioReporter::Register("autoresetevent_wake", "BM_AutoResetEventWake/iterations:1/manual_time", raw);
const bool registeredQueue =
    RatioReporter::Register("taskqueue_start", "BM_TaskQueueStart/iterations:1/manual_time", raw);

} // namespace
