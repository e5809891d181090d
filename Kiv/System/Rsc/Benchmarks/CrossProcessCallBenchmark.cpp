// Remote service calls between two processes of the system against the bare
// local-socket round trip of the same shape, measured in the same run: a call
// of the test service of RscTestProcess (a real second process, the main one)
// from one thread and from eight threads sharing one proxy (with the 50th and
// 99th percentile of the call latency), the look-up of that remote service on
// a new connection (cold) and on the open one (warm), a 1 MiB request stream,
// and the look-up and call of a service of the own process against making and
// calling the implementation directly; and a call answered with an exception
// against one answered normally.
//
// The test program's service has no stream method: the stream goes to the
// probe of a peer remoting server inside the benchmark program, reached over
// its local socket. The raw echo server of the references also runs inside
// the benchmark program, on threads of its own.
#include <benchmark/benchmark.h>

#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Benchmarks/RatioReporter.hpp"
#include "Kiv/System/Commons/Io/MemoryStream.hpp"
#include "Kiv/System/Rsc/Benchmarks/CrossProcessEnvironment.hpp"
#include "Kiv/System/Rsc/Benchmarks/CrossProcessRawEcho.hpp"
#include "Kiv/System/Rsc/Internal/RscServiceManager.hpp"
#include "Kiv/System/Rsc/ServiceManager.hpp"
#include "Kiv/System/Rsc/Services/RscStreamAdapter.hpp"
#include "Kiv/System/Rsc/Tests/RemoteServiceManager/IProbeService.hpp"
#include "Kiv/System/Rsc/Tests/RemoteServiceManager/ProbeServiceImpl.hpp"
#include "Kiv/System/Rsc/Tests/RemoteServiceManager/ProbeServiceProxyFactory.hpp"
#include "Kiv/System/Rsc/Tests/RscTestProcess/IRscTestService.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace
{

using Kiv::System::Commons::Benchmarks::RatioReporter;
using Kiv::System::Commons::Io::MemoryStream;
using Kiv::System::Rsc::Benchmarks::CrossProcessEnvironment;
using Kiv::System::Rsc::Benchmarks::CrossProcessRawEcho;
using Kiv::System::Rsc::ServiceManager;
using Kiv::System::Rsc::Services::RscStreamAdapter;
using Kiv::System::Rsc::Tests::RemoteServiceManager::IProbeService;
using Kiv::System::Rsc::Tests::RemoteServiceManager::ProbeServiceImpl;
using Kiv::System::Rsc::Tests::RemoteServiceManager::ProbeServiceProxyFactory;
using Kiv::System::Rsc::Tests::RscTestProcess::IRscTestService;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t StreamSize = 1024 * 1024;
// The bytes of an Add request as the transport sends it, roughly: header,
// two tagged arguments and end tags.
constexpr std::uint32_t SmallRequestSize = 34;

// The latencies of one benchmark thread's calls, reported as counters in
// microseconds (over several threads: the mean of the threads' percentiles).
class Latencies
{
public:
    // At most a million samples are kept.
    explicit Latencies(const benchmark::State& state)
    {
        const auto kept = std::min<benchmark::IterationCount>(state.max_iterations, 1000000);
        this->samples.reserve(static_cast<std::size_t>(kept));
    }

    void Add(Clock::duration duration)
    {
        if (this->samples.size() < this->samples.capacity())
        {
            this->samples.push_back(std::chrono::duration<double, std::micro>(duration).count());
        }
    }

    void Report(benchmark::State& state)
    {
        if (this->samples.empty())
        {
            return;
        }
        std::sort(this->samples.begin(), this->samples.end());
        const auto at = [&](double fraction) {
            return this->samples[static_cast<std::size_t>(fraction * static_cast<double>(this->samples.size() - 1))];
        };
        state.counters["p50_us"] = benchmark::Counter(at(0.50), benchmark::Counter::kAvgThreads);
        state.counters["p99_us"] = benchmark::Counter(at(0.99), benchmark::Counter::kAvgThreads);
    }

private:
    std::vector<double> samples;
};

// One raw connection shared by every thread of a run, as the proxy's
// connection is; the mutex stands for the call transaction.
struct SharedRawConnection
{
    SharedRawConnection() : socket(CrossProcessEnvironment::Get().Raw().Connect()) {}
    ~SharedRawConnection() { ::close(this->socket); }

    int socket;
    std::mutex mutex;
};

SharedRawConnection& RawConnection()
{
    static SharedRawConnection connection;
    return connection;
}

void BM_CrossProcessCall(benchmark::State& state)
{
    IRscTestService& service = CrossProcessEnvironment::Get().SharedTestService();
    Latencies latencies(state);
    std::int32_t value = static_cast<std::int32_t>(state.thread_index());
    for (auto _ : state)
    {
        const auto begin = Clock::now();
        value = service.Add(value, value) & 0xFFFF;
        latencies.Add(Clock::now() - begin);
        benchmark::DoNotOptimize(value);
    }
    latencies.Report(state);
}
BENCHMARK(BM_CrossProcessCall)->UseRealTime()->Threads(1)->Threads(8);

// A call whose answer is an exception: the server makes and sends it, the
// client makes its own from the answer and throws it; against the plain answer
// of BM_CrossProcessCall (one thread) as the reference.
void BM_CrossProcessExceptionAnswer(benchmark::State& state)
{
    IRscTestService& service = CrossProcessEnvironment::Get().SharedTestService();
    const Kiv::System::Rsc::Services::RscString<512> message("refused by the benchmark");
    for (auto _ : state)
    {
        try
        {
            service.ThrowInvalidOperation(message);
            state.SkipWithError("the call did not fail");
            break;
        }
        catch (const Kiv::Exception& e)
        {
            benchmark::DoNotOptimize(&e);
        }
    }
}
BENCHMARK(BM_CrossProcessExceptionAnswer)->UseRealTime();

void BM_RawRoundTrip(benchmark::State& state)
{
    SharedRawConnection& connection = RawConnection();
    Latencies latencies(state);
    std::uint8_t request[SmallRequestSize] = {};
    for (auto _ : state)
    {
        const auto begin = Clock::now();
        {
            std::lock_guard<std::mutex> guard(connection.mutex);
            CrossProcessRawEcho::RoundTrip(connection.socket, request, sizeof request);
        }
        latencies.Add(Clock::now() - begin);
    }
    latencies.Report(state);
}
BENCHMARK(BM_RawRoundTrip)->UseRealTime()->Threads(1)->Threads(8);

void BM_CrossProcessStream1MiB(benchmark::State& state)
{
    IProbeService& probe = CrossProcessEnvironment::Get().PeerProbe();
    std::vector<std::uint8_t> content(StreamSize, 0x5A);
    for (auto _ : state)
    {
        MemoryStream source(content.data(), StreamSize, false);
        RscStreamAdapter upload(source);
        if (probe.Upload(upload) != StreamSize)
        {
            state.SkipWithError("the stream did not arrive whole");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * StreamSize);
}
BENCHMARK(BM_CrossProcessStream1MiB)->UseRealTime();

void BM_RawStream1MiB(benchmark::State& state)
{
    SharedRawConnection& connection = RawConnection();
    std::vector<std::uint8_t> content(StreamSize, 0x5A);
    for (auto _ : state)
    {
        std::lock_guard<std::mutex> guard(connection.mutex);
        CrossProcessRawEcho::RoundTrip(connection.socket, content.data(), StreamSize);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * StreamSize);
}
BENCHMARK(BM_RawStream1MiB)->UseRealTime();

// The first look-up of the test program's service: the broker in the test
// program is asked, a connection is opened and the handles are resolved.
// Closing the connection again is not measured.
void BM_RemoteGetServiceCold(benchmark::State& state)
{
    CrossProcessEnvironment& environment = CrossProcessEnvironment::Get();
    for (auto _ : state)
    {
        state.PauseTiming();
        environment.LookupChild().CloseAllClients(true);
        state.ResumeTiming();
        auto service = CrossProcessEnvironment::LookUpTestService(environment.LookupChild());
        benchmark::DoNotOptimize(service.get());
    }
}
BENCHMARK(BM_RemoteGetServiceCold)->UseRealTime();

// A new raw connection (to the listener that serves it without starting a
// thread) and one round trip on it; closing is not measured.
void BM_RawConnectRoundTrip(benchmark::State& state)
{
    CrossProcessRawEcho& raw = CrossProcessEnvironment::Get().Raw();
    std::uint8_t request[SmallRequestSize] = {};
    for (auto _ : state)
    {
        const int socket = raw.ConnectOneShot();
        CrossProcessRawEcho::RoundTrip(socket, request, sizeof request);
        state.PauseTiming();
        ::close(socket);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawConnectRoundTrip)->UseRealTime();

void BM_RemoteGetServiceWarm(benchmark::State& state)
{
    CrossProcessEnvironment& environment = CrossProcessEnvironment::Get();
    for (auto _ : state)
    {
        auto service = CrossProcessEnvironment::LookUpTestService(environment.LookupChild());
        benchmark::DoNotOptimize(service.get());
    }
}
BENCHMARK(BM_RemoteGetServiceWarm)->UseRealTime();

// A look-up of a service of the own process through the ServiceManager
// facade makes a new implementation behind its security stub; the reference
// makes the implementation itself.
void BM_InProcessGetService(benchmark::State& state)
{
    CrossProcessEnvironment::Get();
    for (auto _ : state)
    {
        auto probe = ServiceManager::GetService<IProbeService, ProbeServiceProxyFactory>(
            CrossProcessEnvironment::ProbeProvider);
        benchmark::DoNotOptimize(probe.get());
    }
}
BENCHMARK(BM_InProcessGetService)->UseRealTime();

void BM_InProcessNewImplementation(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::unique_ptr<IProbeService> probe = std::make_unique<ProbeServiceImpl>();
        benchmark::DoNotOptimize(probe.get());
    }
}
BENCHMARK(BM_InProcessNewImplementation)->UseRealTime();

// Calls Twice through the interface; the pointer is hidden from the optimiser
// so that both sides pay the same virtual dispatch.
void CallThrough(benchmark::State& state, IProbeService& service)
{
    IProbeService* target = &service;
    benchmark::DoNotOptimize(target);
    std::int32_t value = 1;
    for (auto _ : state)
    {
        value = target->Twice(value) & 0xFFFF;
        benchmark::DoNotOptimize(value);
    }
}

void BM_InProcessCall(benchmark::State& state)
{
    CrossProcessEnvironment& environment = CrossProcessEnvironment::Get();
    auto probe = CrossProcessEnvironment::LookUpProbe(environment.Main(), CrossProcessEnvironment::ProbeProvider);
    CallThrough(state, *probe);
}
BENCHMARK(BM_InProcessCall)->UseRealTime();

void BM_InProcessCallDirect(benchmark::State& state)
{
    ProbeServiceImpl implementation;
    CallThrough(state, implementation);
}
BENCHMARK(BM_InProcessCallDirect)->UseRealTime();

const bool registered = RatioReporter::Register("rsc_cross_process_call", "BM_CrossProcessCall/real_time/threads:1",
                            "BM_RawRoundTrip/real_time/threads:1") &&
    RatioReporter::Register("rsc_cross_process_call_8_threads", "BM_CrossProcessCall/real_time/threads:8",
        "BM_RawRoundTrip/real_time/threads:8") &&
    RatioReporter::Register("rsc_cross_process_stream_1MiB", "BM_CrossProcessStream1MiB/real_time",
        "BM_RawStream1MiB/real_time") &&
    RatioReporter::Register("rsc_remote_get_service_cold", "BM_RemoteGetServiceCold/real_time",
        "BM_RawConnectRoundTrip/real_time") &&
    RatioReporter::Register("rsc_remote_get_service_warm", "BM_RemoteGetServiceWarm/real_time",
        "BM_RawRoundTrip/real_time/threads:1") &&
    RatioReporter::Register("rsc_in_process_get_service", "BM_InProcessGetService/real_time",
        "BM_InProcessNewImplementation/real_time") &&
    RatioReporter::Register("rsc_in_process_call", "BM_InProcessCall/real_time", "BM_InProcessCallDirect/real_time") &&
    RatioReporter::Register("rsc_exception_answer", "BM_CrossProcessExceptionAnswer/real_time",
        "BM_CrossProcessCall/real_time/threads:1");

} // namespace
