// Enqueue latency of the non-blocking path: a real-time sender (SCHED_FIFO
// where the system permits it) sends through a NonBlockingNotificationRegistration3
// into the non-blocking queue while the queue's thread is busy performing
// earlier sends. The reported time of each benchmark is the p99.9 of the
// single enqueue latencies of one repetition (manual time); p50, p99 and the
// maximum are counters. The raw reference pushes the same arguments into a
// bare mutex-guarded ring that a consumer thread drains at the same pace.
#include "Kiv/AppDomain.hpp"
#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/DateTime.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Benchmarks/RatioReporter.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Nm/INotificationManagerInfo.hpp"
#include "Kiv/System/Nm/INotificationSending.hpp"
#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/Proxy.hpp"
#include "Kiv/System/Nm/NonBlockingNotificationRegistration3.hpp"
#include "Kiv/System/Nm/NonBlockingNotificationSendingAdapter.hpp"
#include "Kiv/System/Nm/SpecializedPayload.hpp"
#include "Kiv/System/Rsc/Services/RscType.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

#include <benchmark/benchmark.h>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

namespace Kiv::System::Nm::Benchmarks
{
namespace
{

using Clock = std::chrono::steady_clock;
using Kiv::System::Commons::Benchmarks::RatioReporter;
using Kiv::System::Commons::Diagnostics::Logging::LogManager;

constexpr std::uint32_t QueueLength = 1024;
constexpr int Batches = 40;
constexpr int BatchSize = 256;
// What the queue's thread spends on each send, so that it is busy while the
// sender enqueues; the sender pauses half of that between two sends, so the
// queue grows during a batch but never fills.
constexpr auto WorkPerSend = std::chrono::microseconds(2);
constexpr auto PauseBetweenSends = std::chrono::microseconds(1);

void Spin(Clock::duration duration)
{
    const auto end = Clock::now() + duration;
    while (Clock::now() < end)
    {
    }
}

// The application domain, the service factory, a log manager with logging off
// and a payload-type table, made here unless another benchmark of the run has
// them already.
class Environment
{
public:
    Environment()
    {
        if (!Kiv::Singleton<Kiv::AppDomain>::IsCreated())
        {
            Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
            this->ownsAppDomain = true;
        }
        if (!Kiv::AppDomainSingleton<Kiv::System::Ve::Internal::ServiceFactory>::IsCreated())
        {
            Kiv::System::Ve::Internal::ServiceFactory::CreateServiceFactory();
            this->ownsServiceFactory = true;
        }
        if (!Kiv::AppDomainSingleton<LogManager>::IsCreated())
        {
            LogManager::Create(Kiv::System::Commons::Diagnostics::Logging::LogLevel::Off, nullptr, false, nullptr);
            this->ownsLogManager = true;
        }
        if (!Kiv::AppDomainSingleton<INotificationManagerInfo>::IsCreated())
        {
            Kiv::AppDomainSingleton<INotificationManagerInfo>::CreateInstance<PayloadTypes>();
            this->ownsInfo = true;
        }
    }

    ~Environment()
    {
        if (this->ownsInfo)
        {
            Kiv::AppDomainSingleton<INotificationManagerInfo>::DisposeInstance();
        }
        if (this->ownsLogManager)
        {
            LogManager::Dispose();
        }
        if (this->ownsServiceFactory)
        {
            Kiv::System::Ve::Internal::ServiceFactory::DisposeServiceFactory();
        }
        if (this->ownsAppDomain)
        {
            Kiv::Singleton<Kiv::AppDomain>::DisposeInstance();
        }
    }

    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    // Every payload type is 1.
    class PayloadTypes : public INotificationManagerInfo
    {
    public:
        String GetNotificationName(NotificationNameId) const override { return String(); }
        NotificationNameId GetNotificationNameId(const String&) override { return NotificationNameId(); }
        std::vector<NotificationNameId> GetNotificationNameIdsByStatus(NotificationRegistrationStatus) const override
        {
            return {};
        }
        std::vector<NotificationNameId> GetAllKnownNotificationNameIds() const override { return {}; }
        NotificationRegistrationInfo GetNotificationRegistration(NotificationNameId id) const override
        {
            return NotificationRegistrationInfo(id, String());
        }
        PayloadTypeId GetPayloadTypeId(const String&) override { return PayloadTypeId(1); }
        String GetPayloadTypeName(PayloadTypeId) const override { return String(); }
        std::uint64_t GetNumberOfSubmittedNotifications() const override { return 0; }
    };

    bool ownsAppDomain = false;
    bool ownsServiceFactory = false;
    bool ownsLogManager = false;
    bool ownsInfo = false;
};

// The arguments a real-time sender hands over: a measured value and where.
using Arguments = std::tuple<double, std::int32_t>;

class MeasurementPayload : public SpecializedPayload<MeasurementPayload>
{
public:
    MeasurementPayload(double value, std::int32_t channel) : SpecializedPayload("{1} on channel {2}")
    {
        const std::uint32_t valueIndex = GetPayload().AddField(Kiv::System::Rsc::Services::RscType::Real64);
        const std::uint32_t channelIndex = GetPayload().AddField(Kiv::System::Rsc::Services::RscType::Int32);
        GetPayload().SetFieldValue(valueIndex, Field(value));
        GetPayload().SetFieldValue(channelIndex, Field(channel));
    }
};

// The broker as the queue's thread meets it: each send takes WorkPerSend.
class BusySending : public INotificationSending
{
public:
    NotificationNameId RegisterNotification(const String&, const String&, Severity, PayloadTypeId) override
    {
        return NotificationNameId(1);
    }
    void UnregisterNotification(NotificationNameId) override {}
    NotificationId SendNotification(NotificationNameId, const DateTime&,
        const std::vector<Kiv::System::Rsc::Services::RscVariant<512>>&) override
    {
        Spin(WorkPerSend);
        return NotificationId(++this->sent);
    }
    NotificationId SendNotification(NotificationNameId id, const DateTime& timestamp, const IPayload& payload) override
    {
        return this->SendNotification(id, timestamp, payload.GetAsRawPayloadType());
    }

private:
    std::uint64_t sent = 0;
};

// Runs the calling thread with SCHED_FIFO while it lives, where permitted.
class RealTimeScope
{
public:
    explicit RealTimeScope(benchmark::State& state)
    {
        pthread_getschedparam(pthread_self(), &this->oldPolicy, &this->oldParameter);
        sched_param parameter{};
        parameter.sched_priority = sched_get_priority_min(SCHED_FIFO) + 10;
        this->raised = pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameter) == 0;
        state.SetLabel(this->raised ? "SCHED_FIFO" : "SCHED_OTHER (SCHED_FIFO not permitted)");
        static std::atomic<bool> printed{false};
        if (!printed.exchange(true))
        {
            std::fprintf(stderr, "NonBlockingEnqueue: the sender runs %s\n",
                this->raised ? "with SCHED_FIFO" : "as a normal thread (SCHED_FIFO not permitted)");
        }
    }

    ~RealTimeScope()
    {
        if (this->raised)
        {
            pthread_setschedparam(pthread_self(), this->oldPolicy, &this->oldParameter);
        }
    }

    RealTimeScope(const RealTimeScope&) = delete;
    RealTimeScope& operator=(const RealTimeScope&) = delete;

private:
    int oldPolicy = SCHED_OTHER;
    sched_param oldParameter{};
    bool raised = false;
};

// p50, p99, p99.9 and maximum of one repetition; the p99.9 is its time.
void Report(benchmark::State& state, std::vector<std::int64_t>& latencies, std::int64_t refused)
{
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double quantile) {
        const auto index = static_cast<std::size_t>(quantile * static_cast<double>(latencies.size() - 1));
        return static_cast<double>(latencies[index]);
    };
    state.SetIterationTime(at(0.999) * 1e-9);
    state.counters["p50_ns"] = at(0.5);
    state.counters["p99_ns"] = at(0.99);
    state.counters["p999_ns"] = at(0.999);
    state.counters["max_ns"] = static_cast<double>(latencies.back());
    state.counters["refused"] = static_cast<double>(refused);
}

void WaitUntil(const std::function<bool()>& done)
{
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!done() && Clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

// The timed loop both sides share, so that the ratio compares like with like:
// batches of single enqueues, each timed alone with a pause after it, then
// drain() waits until the batch is through. enqueue(i) tells whether the item
// was taken.
template <typename Enqueue, typename Drain>
void MeasureBatches(benchmark::State& state, Enqueue enqueue, Drain drain)
{
    std::vector<std::int64_t> latencies;
    latencies.reserve(Batches * BatchSize);
    RealTimeScope realTime(state);
    for (auto _ : state)
    {
        latencies.clear();
        std::int64_t refused = 0;
        for (int batch = 0; batch < Batches; ++batch)
        {
            for (int i = 0; i < BatchSize; ++i)
            {
                const auto start = Clock::now();
                const bool taken = enqueue(i);
                const auto end = Clock::now();
                latencies.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count());
                refused += taken ? 0 : 1;
                Spin(PauseBetweenSends);
            }
            drain();
        }
        Report(state, latencies, refused);
    }
}

void BM_NonBlockingRegistration3Enqueue(benchmark::State& state)
{
    Environment environment;
    BusySending sending;
    Internal::NonBlockingNotificationSending::Proxy proxy(sending, QueueLength);
    NonBlockingNotificationRegistration3<MeasurementPayload, Arguments> registration("Bench.Nm.NonBlocking",
        "Bench", Severity::Info, QueueLength, std::make_unique<NonBlockingNotificationSendingAdapter>(proxy, sending));
    const DateTime timestamp = DateTime::GetUtcNow();
    // Only the batch's last future is kept, and it goes once the batch is through.
    Future<NotificationId> last;
    MeasureBatches(
        state,
        [&](int i) {
            last = registration.SendNotificationWithTimestamp(timestamp, 0.5 * i, i);
            return last.IsValid();
        },
        [&] {
            WaitUntil([&] { return registration.IsCompleted(); });
            last = Future<NotificationId>();
        });
}
BENCHMARK(BM_NonBlockingRegistration3Enqueue)->Iterations(1)->UseManualTime()->Unit(benchmark::kNanosecond);

// The reference: a ring of the same capacity under a bare mutex, signalled
// once per push, drained by one consumer thread with the same work per item.
class RawRing
{
public:
    struct Item
    {
        Arguments arguments;
        std::uint32_t slot = 0;
    };

    RawRing() : consumer([this] { this->Consume(); }) {}

    ~RawRing()
    {
        {
            std::lock_guard<std::mutex> guard(this->mutex);
            this->stopped = true;
        }
        this->wake.notify_all();
        this->consumer.join();
    }

    bool Push(const Item& item)
    {
        {
            std::lock_guard<std::mutex> guard(this->mutex);
            if (this->count == this->slots.size())
            {
                return false;
            }
            this->slots[this->writeIndex] = item;
            this->writeIndex = (this->writeIndex + 1) % this->slots.size();
            ++this->count;
        }
        this->wake.notify_one();
        return true;
    }

    bool IsEmpty()
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        return this->count == 0 && !this->working;
    }

private:
    void Consume()
    {
        pthread_setname_np(pthread_self(), "RawRingConsumer");
        std::unique_lock<std::mutex> lock(this->mutex);
        while (true)
        {
            this->wake.wait(lock, [this] { return this->stopped || this->count > 0; });
            if (this->stopped)
            {
                return;
            }
            Item item = this->slots[this->readIndex];
            this->readIndex = (this->readIndex + 1) % this->slots.size();
            --this->count;
            this->working = true;
            lock.unlock();
            benchmark::DoNotOptimize(item);
            Spin(WorkPerSend);
            lock.lock();
            this->working = false;
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::array<Item, QueueLength> slots{};
    std::size_t readIndex = 0;
    std::size_t writeIndex = 0;
    std::size_t count = 0;
    bool working = false;
    bool stopped = false;
    std::thread consumer;
};

void BM_RawMutexRingPush(benchmark::State& state)
{
    RawRing ring;
    MeasureBatches(
        state, [&](int i) { return ring.Push({Arguments(0.5 * i, i), static_cast<std::uint32_t>(i)}); },
        [&] { WaitUntil([&] { return ring.IsEmpty(); }); });
}
BENCHMARK(BM_RawMutexRingPush)->Iterations(1)->UseManualTime()->Unit(benchmark::kNanosecond);

const bool registered = RatioReporter::Register("nonblocking_enqueue_p999",
    "BM_NonBlockingRegistration3Enqueue/iterations:1/manual_time", "BM_RawMutexRingPush/iterations:1/manual_time");

} // namespace
} // namespace Kiv::System::Nm::Benchmarks
