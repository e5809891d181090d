// Round trips of the real-time events between two threads beside the bare
// primitives they are made of, ping-ponged the same way in the same run:
// RtEvent2::SetAndWaitOne with its subscriber beside two AutoResetEvent2,
// RtEvent beside two process-shared semaphores. And the check of a schedule
// whether its calculation is still current beside one atomic load.
#include <benchmark/benchmark.h>

#include <semaphore.h>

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
BENCHMARK(RtEventRoundTrip);
BENCHMARK(BareSemaphorePingPong);
BENCHMARK(AreEqualEsmTimeModelCalculation);
BENCHMARK(BareAtomicLoad);

const bool registered =
    RatioReporter::Register("RtEvent2RoundTrip", "RtEvent2RoundTrip", "BareAutoResetEvent2PingPong") &&
    RatioReporter::Register("RtEventRoundTrip", "RtEventRoundTrip", "BareSemaphorePingPong") &&
    RatioReporter::Register("AreEqualEsmTimeModelCalculation", "AreEqualEsmTimeModelCalculation", "BareAtomicLoad");

} // namespace
