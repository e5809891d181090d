#pragma once

#include "Kiv/System/Nm/NotificationNameId.hpp"
#include "Kiv/System/Nm/NotificationRegistration.hpp"
#include "Kiv/System/Nm/StringPayload.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace Kiv::System::Nm
{
class NotificationManager;
}

namespace Kiv::System::Nm::Benchmarks
{

class ChildProcess;
class RawSocketEcho;

// The benchmark program as the main process of a system of its own: RSC
// manager with the IPC broker (on addresses of this run), notification broker
// with dispatching started, and two child processes (the test program
// NmTestProcess) that subscribe to "Bench.Nm" and print the arrival time of
// each notification on the host's steady clock. Beside them the raw echo
// process of the reference round trips.
//
// Made on first use and kept for the whole run (benchmark repetitions are
// interleaved); torn down at exit: children first, while the broker still
// serves their unsubscribing, then the notification and RSC managers.
class NmBenchmarkEnvironment
{
public:
    static constexpr std::uint32_t BrokerQueueLength = 1024;

    static NmBenchmarkEnvironment& Get();

    NotificationManager& Manager() const;
    // Subscribed by nobody.
    NotificationNameId LocalName() const noexcept { return this->local->GetNotificationNameId(); }
    // Subscribed by both children (below "Bench.Nm").
    NotificationNameId LatencyName() const noexcept { return this->latency->GetNotificationNameId(); }
    NotificationNameId RateName() const noexcept { return this->rate->GetNotificationNameId(); }
    ChildProcess& SubscriberB() const noexcept { return *this->subscriberB; }
    ChildProcess& SubscriberC() const noexcept { return *this->subscriberC; }
    const RawSocketEcho& Raw() const noexcept { return *this->raw; }

    // Until the broker's queue is empty: a marker sent behind whatever other
    // benchmarks left in it arrived at both subscribers. Their lines read so
    // far are discarded.
    void WaitUntilBrokerQueueIsEmpty();

    ~NmBenchmarkEnvironment();
    NmBenchmarkEnvironment(const NmBenchmarkEnvironment&) = delete;
    NmBenchmarkEnvironment& operator=(const NmBenchmarkEnvironment&) = delete;

private:
    NmBenchmarkEnvironment();
    void SetUpProcess();
    void TearDownProcess();
    std::unique_ptr<ChildProcess> StartSubscriber(const std::string& role) const;

    std::string folder;
    std::string rscSettingsPath;
    std::string nmSettingsPath;
    std::unique_ptr<NotificationRegistration<StringPayload>> local;
    std::unique_ptr<NotificationRegistration<StringPayload>> latency;
    std::unique_ptr<NotificationRegistration<StringPayload>> rate;
    std::unique_ptr<ChildProcess> subscriberB;
    std::unique_ptr<ChildProcess> subscriberC;
    std::unique_ptr<RawSocketEcho> raw;
};

} // namespace Kiv::System::Nm::Benchmarks
