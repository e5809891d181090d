// Across processes: the benchmark program is the main process (broker) and
// the sender; two child processes subscribe. Each notification carries its
// send time on the host's steady clock and each subscriber prints its arrival
// time on the same clock, so the latency is measured end to end without the
// way back. The raw reference is a round trip of 8 bytes to another process
// over a local socket pair.
#include "Kiv/DateTime.hpp"
#include "Kiv/System/Commons/Benchmarks/RatioReporter.hpp"
#include "Kiv/System/Nm/Benchmarks/ChildProcess.hpp"
#include "Kiv/System/Nm/Benchmarks/NmBenchmarkEnvironment.hpp"
#include "Kiv/System/Nm/Benchmarks/RawSocketEcho.hpp"
#include "Kiv/System/Nm/NotificationManager.hpp"
#include "Kiv/System/Nm/StringPayload.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Kiv::System::Commons::Benchmarks::RatioReporter;
using Kiv::System::Nm::NotificationManager;
using Kiv::System::Nm::StringPayload;
using Kiv::System::Nm::Benchmarks::ChildProcess;
using Kiv::System::Nm::Benchmarks::NmBenchmarkEnvironment;
using Clock = std::chrono::steady_clock;

constexpr auto ArrivalLimit = std::chrono::seconds(30);

std::int64_t Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// The arrival time of the notification with the text at the subscriber, or -1
// when it did not arrive in time. Earlier lines are consumed.
std::int64_t ArrivalOf(ChildProcess& subscriber, const std::string& text)
{
    std::string line;
    const bool arrived = subscriber.WaitForLine(
        [&](const std::string& candidate) {
            return candidate.size() > text.size() && candidate.rfind("received ", 0) == 0 &&
                candidate.compare(candidate.size() - text.size() - 1, text.size() + 1, " " + text) == 0;
        },
        ArrivalLimit, &line);
    if (!arrived)
    {
        return -1;
    }
    std::istringstream in(line);
    std::string word;
    std::int64_t nanoseconds = -1;
    in >> word >> nanoseconds;
    return nanoseconds;
}

// The text of a notification: a letter and a number. (Appended, not
// concatenated from a literal: g++ 12 warns falsely about the latter.)
template <class T>
std::string Tagged(char tag, T number)
{
    std::string text(1, tag);
    text += std::to_string(number);
    return text;
}

double Percentile(std::vector<double>& values, unsigned percent)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * percent / 100)];
}

void BM_NmEndToEndTwoSubscriberProcesses(benchmark::State& state)
{
    NmBenchmarkEnvironment& environment = NmBenchmarkEnvironment::Get();
    NotificationManager& manager = environment.Manager();
    const auto name = environment.LatencyName();
    environment.WaitUntilBrokerQueueIsEmpty();
    std::vector<double> micros;
    for (auto _ : state)
    {
        const std::int64_t sent = Now();
        const std::string text = Tagged('L', sent);
        if (!manager.SendNotification(name, Kiv::DateTime::GetUtcNow(), StringPayload(text)).IsValid())
        {
            state.SkipWithError("the broker dropped a notification");
            break;
        }
        const std::int64_t inB = ArrivalOf(environment.SubscriberB(), text);
        const std::int64_t inC = ArrivalOf(environment.SubscriberC(), text);
        if (inB < 0 || inC < 0)
        {
            state.SkipWithError("a subscriber process did not receive the notification");
            break;
        }
        micros.push_back(static_cast<double>(inB - sent) / 1000.0);
        micros.push_back(static_cast<double>(inC - sent) / 1000.0);
        // Until the later of the two arrived.
        state.SetIterationTime(static_cast<double>(std::max(inB, inC) - sent) / 1e9);
    }
    if (!micros.empty())
    {
        state.counters["p50_us"] = Percentile(micros, 50);
        state.counters["p99_us"] = Percentile(micros, 99);
    }
}
BENCHMARK(BM_NmEndToEndTwoSubscriberProcesses)->UseManualTime()->Iterations(300);

void BM_RawSocketRoundTrip(benchmark::State& state)
{
    const auto& raw = NmBenchmarkEnvironment::Get().Raw();
    std::vector<double> micros;
    std::uint64_t value = 0;
    for (auto _ : state)
    {
        const std::int64_t begin = Now();
        value = raw.RoundTrip(value + 1);
        const std::int64_t took = Now() - begin;
        micros.push_back(static_cast<double>(took) / 1000.0);
        state.SetIterationTime(static_cast<double>(took) / 1e9);
    }
    benchmark::DoNotOptimize(value);
    state.counters["p50_us"] = Percentile(micros, 50);
    state.counters["p99_us"] = Percentile(micros, 99);
}
BENCHMARK(BM_RawSocketRoundTrip)->UseManualTime()->Iterations(300);

// Sending flat out from an empty queue until the broker refuses the first
// notification (the queue holds BrokerQueueLength). Counters: the
// notifications accepted before the first drop, the sending rate until then,
// and the rate at which both subscriber processes received them (until the
// last one arrived in both), which is the rate the system sustains: a sender
// faster than that fills the queue and loses notifications.
void BM_NmRateUntilFirstDrop(benchmark::State& state)
{
    NmBenchmarkEnvironment& environment = NmBenchmarkEnvironment::Get();
    NotificationManager& manager = environment.Manager();
    const auto name = environment.RateName();
    double sentTotal = 0;
    double sendSeconds = 0;
    double deliverySeconds = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        environment.WaitUntilBrokerQueueIsEmpty();
        state.ResumeTiming();
        const auto begin = Clock::now();
        std::uint64_t sent = 0;
        for (;;)
        {
            const std::string text = Tagged('R', sent + 1);
            if (!manager.SendNotification(name, Kiv::DateTime::GetUtcNow(), StringPayload(text)).IsValid())
            {
                break;
            }
            ++sent;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        const std::string last = Tagged('R', sent);
        if (sent == 0 || ArrivalOf(environment.SubscriberB(), last) < 0 ||
            ArrivalOf(environment.SubscriberC(), last) < 0)
        {
            state.SkipWithError("the accepted notifications did not all arrive");
            break;
        }
        state.SetIterationTime(seconds);
        sentTotal += static_cast<double>(sent);
        sendSeconds += seconds;
        deliverySeconds += std::chrono::duration<double>(Clock::now() - begin).count();
    }
    if (sendSeconds > 0)
    {
        state.counters["sent_before_drop"] = sentTotal / static_cast<double>(state.iterations());
        state.counters["send_per_s"] = sentTotal / sendSeconds;
        state.counters["delivered_per_s"] = sentTotal / deliverySeconds;
    }
}
BENCHMARK(BM_NmRateUntilFirstDrop)->UseManualTime()->Iterations(5);

const bool registered = RatioReporter::Register("nm_end_to_end_two_subscriber_processes",
    "BM_NmEndToEndTwoSubscriberProcesses/iterations:300/manual_time",
    "BM_RawSocketRoundTrip/iterations:300/manual_time");

} // namespace
