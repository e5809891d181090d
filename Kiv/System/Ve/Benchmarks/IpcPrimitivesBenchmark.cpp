// The inter-process primitives of the layer against the bare calls they wrap:
// lock and unlock of a process-shared priority-inheritance mutex, and one
// message sent and received through a POSIX queue, untimed and timed (the
// timed path converts its monotonic deadline to the real-time clock per call).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <mqueue.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <new>
#include <string>

#include "Kiv/System/Ve/Benchmarks/BenchmarkSummary.hpp"
#include "Kiv/System/Ve/Benchmarks/OsLayer.hpp"
#include "Kiv/System/Ve/IMessageQueueService.hpp"
#include "Kiv/System/Ve/Internal/Linux/IpcMutexService.hpp"
#include "Kiv/System/Ve/Internal/Linux/TimeoutConversion.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

namespace
{

using Kiv::System::Ve::IMessageQueueService;
using Kiv::System::Ve::Benchmarks::BenchmarkSummary;
using Kiv::System::Ve::Benchmarks::OsLayer;
using Kiv::System::Ve::Internal::Linux::IpcMutexService;
using Kiv::System::Ve::Internal::Linux::TimeoutConversion;

constexpr std::uint32_t MessageSize = 64;
constexpr std::uint32_t TimeoutMs = 1000;

std::string QueueName()
{
    return "/kiv-ve-bench-mq-" + std::to_string(::getpid());
}

// Nanoseconds per iteration of one repetition, kept for the ratio lines.
class PerIteration
{
public:
    PerIteration(benchmark::State& state, const char* key) : state(state), key(key) {}
    ~PerIteration()
    {
        const auto elapsed = std::chrono::steady_clock::now() - this->start;
        if (this->state.iterations() > 0)
        {
            BenchmarkSummary::Record(this->key,
                                     static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed)
                                                             .count()) /
                                         static_cast<double>(this->state.iterations()));
        }
    }
    PerIteration(const PerIteration&) = delete;
    PerIteration& operator=(const PerIteration&) = delete;

private:
    benchmark::State& state;
    const char* key;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

void BM_IpcMutexLockUnlock(benchmark::State& state)
{
    void* memory = mmap(nullptr, sizeof(IpcMutexService), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    auto* mutex = new (memory) IpcMutexService();
    mutex->Init(false);
    {
        PerIteration timing(state, "ipc_mutex_ours");
        for (auto _ : state)
        {
            mutex->Lock();
            mutex->Unlock();
        }
    }
    mutex->Destroy();
    munmap(memory, sizeof(IpcMutexService));
}
BENCHMARK(BM_IpcMutexLockUnlock)->Repetitions(5);

void BM_RawSharedPiMutexLockUnlock(benchmark::State& state)
{
    void* memory = mmap(nullptr, sizeof(pthread_mutex_t), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    auto* mutex = static_cast<pthread_mutex_t*>(memory);
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
    pthread_mutex_init(mutex, &attributes);
    {
        PerIteration timing(state, "ipc_mutex_raw");
        for (auto _ : state)
        {
            pthread_mutex_lock(mutex);
            pthread_mutex_unlock(mutex);
        }
    }
    pthread_mutex_destroy(mutex);
    pthread_mutexattr_destroy(&attributes);
    munmap(memory, sizeof(pthread_mutex_t));
}
BENCHMARK(BM_RawSharedPiMutexLockUnlock)->Repetitions(5);

template <bool Timed>
void BM_MessageQueueRoundTrip(benchmark::State& state)
{
    OsLayer layer;
    const std::string name = QueueName();
    mq_unlink(name.c_str());
    std::unique_ptr<IMessageQueueService> queue(Kiv::System::Ve::Internal::ServiceFactory::GetInstance().CreateMessageQueue(
        name.c_str(), IMessageQueueService::OpenMode::CreateNew, IMessageQueueService::Access::ReadWrite, true, 4,
        MessageSize));
    std::uint8_t message[MessageSize] = {};
    std::uint8_t buffer[MessageSize];
    std::uint32_t priority = 0;
    std::uint32_t length = 0;
    const std::uint32_t timeout = Timed ? TimeoutMs : 0;
    {
        PerIteration timing(state, Timed ? "mq_timed_ours" : "mq_ours");
        for (auto _ : state)
        {
            queue->Send(message, sizeof message, 1, timeout);
            queue->TryReceive(buffer, sizeof buffer, priority, timeout, length);
            benchmark::DoNotOptimize(length);
        }
    }
    queue->Unlink();
}
BENCHMARK_TEMPLATE(BM_MessageQueueRoundTrip, false)->Repetitions(5);
BENCHMARK_TEMPLATE(BM_MessageQueueRoundTrip, true)->Repetitions(5);

template <bool Timed>
void BM_RawMessageQueueRoundTrip(benchmark::State& state)
{
    const std::string name = QueueName();
    mq_unlink(name.c_str());
    mq_attr attributes{};
    attributes.mq_maxmsg = 4;
    attributes.mq_msgsize = MessageSize;
    const mqd_t queue = mq_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600, &attributes);
    char message[MessageSize] = {};
    char buffer[MessageSize];
    unsigned int priority = 0;
    {
        PerIteration timing(state, Timed ? "mq_timed_raw" : "mq_raw");
        for (auto _ : state)
        {
            if (Timed)
            {
                timespec deadline{};
                TimeoutConversion::Convert(TimeoutMs, deadline, TimeoutConversion::ClockId::Realtime);
                mq_timedsend(queue, message, sizeof message, 1, &deadline);
                TimeoutConversion::Convert(TimeoutMs, deadline, TimeoutConversion::ClockId::Realtime);
                benchmark::DoNotOptimize(mq_timedreceive(queue, buffer, sizeof buffer, &priority, &deadline));
            }
            else
            {
                mq_send(queue, message, sizeof message, 1);
                benchmark::DoNotOptimize(mq_receive(queue, buffer, sizeof buffer, &priority));
            }
        }
    }
    mq_close(queue);
    mq_unlink(name.c_str());
}
BENCHMARK_TEMPLATE(BM_RawMessageQueueRoundTrip, false)->Repetitions(5);
BENCHMARK_TEMPLATE(BM_RawMessageQueueRoundTrip, true)->Repetitions(5);

const bool summaryRegistered = BenchmarkSummary::AddPrinter([](std::ostream& out) {
    BenchmarkSummary::PrintRatio(out, "ipc_mutex_lock_unlock", "ipc_mutex_ours", "ipc_mutex_raw");
    BenchmarkSummary::PrintRatio(out, "message_queue_round_trip", "mq_ours", "mq_raw");
    BenchmarkSummary::PrintRatio(out, "message_queue_timed_round_trip", "mq_timed_ours", "mq_timed_raw");
});

} // namespace
