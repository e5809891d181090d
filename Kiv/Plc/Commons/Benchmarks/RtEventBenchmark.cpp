// Round trips of the real-time events between two threads, and between two
// processes, beside the bare primitives they are made of, ping-ponged the
// same way in the same run:
// RtEvent2::SetAndWaitOne with its subscriber beside two AutoResetEvent2,
// RtEvent beside two process-shared semaphores. And the check of a schedule
// whether its calculation is still current beside one atomic load.
#include <benchmark/benchmark.h>

#include <semaphore.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

#include "Kiv/Plc/Commons/Benchmarks/RealtimeEnvironment.hpp"
#include "Kiv/Plc/Commons/Esm/RtEventManager.hpp"
#include "Kiv/Plc/Commons/Esm/RtEventManager2.hpp"
#include "Kiv/System/Commons/Benchmarks/RatioReporter.hpp"
#include "Kiv/System/Commons/Ipc/AutoResetEvent2.hpp"

namespace
{

using namespace Kiv::Plc::Commons::Esm;
using namespace Kiv::Plc::Commons::Internal::Esm::Realtime;
using Kiv::Plc::Commons::Benchmarks::RealtimeEnvironment;
using Kiv::System::Commons::Benchmarks::RatioReporter;
using Kiv::System::Commons::Ipc::AutoResetEvent2;

// The subscriber's side of the protocol until stop.
template <class Event>
void Serve(Event& event, const std::atomic<bool>& stop)
{
    while (!stop.load())
    {
        event.WaitOne(0, true);
        event.Done();
        if constexpr (std::is_same_v<Event, RtEvent>)
        {
            event.subscriberReady = false;
        }
        else
        {
            event.SetSubscriberReady(false);
        }
    }
}

template <class Event>
void Publish(benchmark::State& state, Event& event)
{
    std::atomic<bool> stop{false};
    std::thread subscriber([&] { Serve(event, stop); });
    for (auto _ : state)
    {
        // False at once while the subscriber has not announced itself again.
        while (!event.SetAndWaitOne(0))
        {
        }
    }
    // Releases a subscriber that waits; one that does not sees stop.
    stop = true;
    event.Set();
    subscriber.join();
}

// A stop flag both processes see: anonymous shared memory made before fork.
class SharedStop
{
public:
    SharedStop()
        : flag(static_cast<std::atomic<bool>*>(
              ::mmap(nullptr, sizeof(std::atomic<bool>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0)))
    {
        new (this->flag) std::atomic<bool>(false);
    }
    ~SharedStop()
    {
        ::munmap(this->flag, sizeof(std::atomic<bool>));
    }
    SharedStop(const SharedStop&) = delete;
    SharedStop& operator=(const SharedStop&) = delete;

    std::atomic<bool>& Get()
    {
        return *this->flag;
    }

private:
    std::atomic<bool>* flag;
};

// Runs serve(stop) in a forked child (which inherits the mappings) for the
// time of the benchmark loop; release() lets a waiting child see stop.
template <class Loop, class Serve, class Release>
void WithChild(benchmark::State& state, Loop loop, Serve serve, Release release)
{
    SharedStop stop;
    const pid_t child = ::fork();
    if (child == 0)
    {
        serve(stop.Get());
        ::_exit(0);
    }
    if (child < 0)
    {
        state.SkipWithError("fork failed");
        return;
    }
    loop();
    stop.Get() = true;
    release();
    ::waitpid(child, nullptr, 0);
}

void RtEvent2RoundTripProcesses(benchmark::State& state)
{
    RealtimeEnvironment environment;
    RtEventManager2::CreateInstance();
    RtEvent2& event = *RtEventManager2::GetInstance().CreateEvent("bench");
    WithChild(
        state,
        [&] {
            for (auto _ : state)
            {
                while (!event.SetAndWaitOne(0))
                {
                }
            }
        },
        [&](const std::atomic<bool>& stop) { Serve(event, stop); }, [&] { event.Set(); });
    RtEventManager2::DisposeInstance();
}

void BareAutoResetEvent2PingPongProcesses(benchmark::State& state)
{
    void* block = ::mmap(nullptr, 2 * sizeof(AutoResetEvent2), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    auto* ping = new (block) AutoResetEvent2(false);
    auto* pong = new (static_cast<char*>(block) + sizeof(AutoResetEvent2)) AutoResetEvent2(false);
    WithChild(
        state,
        [&] {
            for (auto _ : state)
            {
                ping->Set();
                pong->WaitOne(0);
            }
        },
        [&](const std::atomic<bool>& stop) {
            while (!stop.load())
            {
                ping->WaitOne(0);
                pong->Set();
            }
        },
        [&] { ping->Set(); });
    pong->~AutoResetEvent2();
    ping->~AutoResetEvent2();
    ::munmap(block, 2 * sizeof(AutoResetEvent2));
}

void RtEvent2RoundTrip(benchmark::State& state)
{
    RealtimeEnvironment environment;
    RtEventManager2::CreateInstance();
    Publish(state, *RtEventManager2::GetInstance().CreateEvent("bench"));
    RtEventManager2::DisposeInstance();
}

void RtEventRoundTrip(benchmark::State& state)
{
    RealtimeEnvironment environment;
    RtEventManager2::CreateInstance();
    RtEventManager::CreateInstance();
    Publish(state, *RtEventManager::GetInstance().CreateEvent("bench"));
    RtEventManager::DisposeInstance();
    RtEventManager2::DisposeInstance();
}

void BareAutoResetEvent2PingPong(benchmark::State& state)
{
    auto ping = std::make_unique<AutoResetEvent2>(false);
    auto pong = std::make_unique<AutoResetEvent2>(false);
    std::atomic<bool> stop{false};
    std::thread other([&] {
        while (!stop.load())
        {
            ping->WaitOne(0);
            pong->Set();
        }
    });
    for (auto _ : state)
    {
        ping->Set();
        pong->WaitOne(0);
    }
    stop = true;
    ping->Set();
    other.join();
}

void BareSemaphorePingPong(benchmark::State& state)
{
    sem_t ping;
    sem_t pong;
    ::sem_init(&ping, 1, 0);
    ::sem_init(&pong, 1, 0);
    std::atomic<bool> stop{false};
    std::thread other([&] {
        while (!stop.load())
        {
            ::sem_wait(&ping);
            ::sem_post(&pong);
        }
    });
    for (auto _ : state)
    {
        ::sem_post(&ping);
        ::sem_wait(&pong);
    }
    stop = true;
    ::sem_post(&ping);
    other.join();
    ::sem_destroy(&ping);
    ::sem_destroy(&pong);
}

void AreEqualEsmTimeModelCalculation(benchmark::State& state)
{
    RealtimeEnvironment environment;
    const TimeDomainProxy& proxy = TimeDomainProxy::GetInstance();
    const EsmTimeModelCalculation held = proxy.GetEsmTimeModelCalculation();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(proxy.AreEqualEsmTimeModelCalculation(held));
    }
}

void BareAtomicLoad(benchmark::State& state)
{
    std::atomic<std::uint32_t> number{7};
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(number.load());
    }
}

BENCHMARK(RtEvent2RoundTrip);
BENCHMARK(BareAutoResetEvent2PingPong);
BENCHMARK(RtEvent2RoundTripProcesses);
BENCHMARK(BareAutoResetEvent2PingPongProcesses);
BENCHMARK(RtEventRoundTrip);
BENCHMARK(BareSemaphorePingPong);
BENCHMARK(AreEqualEsmTimeModelCalculation);
BENCHMARK(BareAtomicLoad);

const bool registered =
    RatioReporter::Register("RtEvent2RoundTrip", "RtEvent2RoundTrip", "BareAutoResetEvent2PingPong") &&
    RatioReporter::Register("RtEvent2RoundTripProcesses", "RtEvent2RoundTripProcesses",
                            "BareAutoResetEvent2PingPongProcesses") &&
    RatioReporter::Register("RtEventRoundTrip", "RtEventRoundTrip", "BareSemaphorePingPong") &&
    RatioReporter::Register("AreEqualEsmTimeModelCalculation", "AreEqualEsmTimeModelCalculation", "BareAtomicLoad");

} // namespace
