// Sending in process: the main process's notification manager hands a
// notification to the broker of its own process (no marshalling), which checks
// the registration, numbers it and queues it for the broker thread. The raw
// reference queues the same fields under a bare mutex for a consumer thread.
#include "Kiv/DateTime.hpp"
#include "Kiv/System/Commons/Benchmarks/RatioReporter.hpp"
#include "Kiv/System/Nm/Benchmarks/NmBenchmarkEnvironment.hpp"
#include "Kiv/System/Nm/NotificationManager.hpp"
#include "Kiv/System/Nm/StringPayload.hpp"

#include <benchmark/benchmark.h>

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

using Kiv::System::Commons::Benchmarks::RatioReporter;
using Kiv::System::Nm::NotificationManager;
using Kiv::System::Nm::StringPayload;
using Kiv::System::Nm::Benchmarks::NmBenchmarkEnvironment;
using Fields = NotificationManager::Fields;
using Clock = std::chrono::steady_clock;

// Fewer sends per run than the broker's queue holds, so that no send of the
// run finds it full; the queue empties between runs.
constexpr int SendsPerRun = 1000;
static_assert(SendsPerRun < static_cast<int>(NmBenchmarkEnvironment::BrokerQueueLength));

// What queueing costs without the notification manager: a copy of the fields
// into a deque under a mutex, and a wake-up of the consuming thread.
class RawQueue
{
public:
    RawQueue()
        : consumer([this] {
              ::pthread_setname_np(::pthread_self(), "NmBenchRawQueue");
              this->Consume();
          })
    {
    }

    ~RawQueue()
    {
        {
            const std::lock_guard<std::mutex> guard(this->mutex);
            this->stopping = true;
        }
        this->changed.notify_one();
        this->consumer.join();
    }

    RawQueue(const RawQueue&) = delete;
    RawQueue& operator=(const RawQueue&) = delete;

    void Push(const Fields& fields)
    {
        {
            const std::lock_guard<std::mutex> guard(this->mutex);
            this->entries.push_back(fields);
        }
        this->changed.notify_one();
    }

private:
    void Consume()
    {
        std::unique_lock<std::mutex> lock(this->mutex);
        for (;;)
        {
            this->changed.wait(lock, [this] { return this->stopping || !this->entries.empty(); });
            if (this->entries.empty())
            {
                return;
            }
            this->entries.pop_front();
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Fields> entries;
    bool stopping = false;
    std::thread consumer;
};

const Fields& PayloadFields()
{
    static const StringPayload payload("in-process send");
    return payload.GetAsRawPayloadType();
}

// Per-send times of the run as counters p50 and p99 (microseconds).
void ReportPercentiles(benchmark::State& state, std::vector<double>& micros)
{
    if (micros.empty())
    {
        return;
    }
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

void BM_NmSendInProcess(benchmark::State& state)
{
    NmBenchmarkEnvironment& environment = NmBenchmarkEnvironment::Get();
    NotificationManager& manager = environment.Manager();
    const auto name = environment.LocalName();
    const Fields& fields = PayloadFields();
    // Room for every send of the run.
    environment.WaitUntilBrokerQueueIsEmpty();
    std::vector<double> micros;
    micros.reserve(SendsPerRun);
    std::int64_t dropped = 0;
    for (auto _ : state)
    {
        const auto begin = Clock::now();
        const auto id = manager.SendNotification(name, Kiv::DateTime::GetUtcNow(), fields);
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - begin).count());
        dropped += id.IsValid() ? 0 : 1;
    }
    state.counters["dropped"] = static_cast<double>(dropped);
    ReportPercentiles(state, micros);
}
BENCHMARK(BM_NmSendInProcess)->Iterations(SendsPerRun)->UseRealTime();

void BM_RawQueuePush(benchmark::State& state)
{
    // The payload's type id comes from the system's manager.
    NmBenchmarkEnvironment::Get();
    static RawQueue queue;
    const Fields& fields = PayloadFields();
    std::vector<double> micros;
    micros.reserve(SendsPerRun);
    for (auto _ : state)
    {
        const auto begin = Clock::now();
        const auto stamp = Kiv::DateTime::GetUtcNow();
        benchmark::DoNotOptimize(stamp);
        queue.Push(fields);
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - begin).count());
    }
    ReportPercentiles(state, micros);
}
BENCHMARK(BM_RawQueuePush)->Iterations(SendsPerRun)->UseRealTime();

const bool registered = RatioReporter::Register("nm_send_in_process",
    "BM_NmSendInProcess/iterations:1000/real_time", "BM_RawQueuePush/iterations:1000/real_time");

} // namespace
