#pragma once

#include "Kiv/System/Rsc/Benchmarks/CrossProcessRawEcho.hpp"

#include <sys/types.h>

#include <memory>
#include <string>

namespace CommonRemoting
{
class IpcRemotingServer;
}

namespace Kiv::System::Rsc::Internal
{
class RscServiceManager;
}

namespace Kiv::System::Rsc::Tests::RemoteServiceManager
{
class IProbeService;
}

namespace Kiv::System::Rsc::Tests::RscTestProcess
{
class IRscTestService;
}

namespace Kiv::System::Rsc::Benchmarks
{

// The processes of the measured calls. The test program RscTestProcess runs
// as a real second process, the main process of this run: it hosts the IPC
// broker (addresses of this run, from a settings file in a temporary folder)
// and publishes its test service under "Kiv". The benchmark program is a
// child process of the system with its own RSC manager (the AppDomain's, which
// the ServiceManager facade uses); it publishes the probe service under
// "RscBench" for the in-process look-ups.
//
// Inside the benchmark program besides: a second remoting server and service
// manager that only looks the remote test service up (its connections are
// closed between look-ups, which would end the shared proxy); a peer server
// and manager that publishes the probe under "RscBenchPeer" for the 1 MiB
// stream, since the test program's service has no stream method; and the raw
// echo server of the reference round trips.
//
// Made on first use (from the benchmark program's main thread: the test
// program ends with the thread that started it) and kept for the whole run;
// torn down at exit, before the libraries' own statics go.
class CrossProcessEnvironment
{
public:
    using RscServiceManager = Kiv::System::Rsc::Internal::RscServiceManager;
    using IProbeService = Kiv::System::Rsc::Tests::RemoteServiceManager::IProbeService;
    using IRscTestService = Kiv::System::Rsc::Tests::RscTestProcess::IRscTestService;

    static constexpr const char* ProbeProvider = "RscBench";
    static constexpr const char* PeerProbeProvider = "RscBenchPeer";

    static CrossProcessEnvironment& Get();

    RscServiceManager& Main() const;  // the AppDomain's, of this process
    RscServiceManager& LookupChild() const noexcept { return *this->lookupManager; }
    CrossProcessRawEcho& Raw() const noexcept { return *this->raw; }
    // This process's proxy of the test service of RscTestProcess, made once
    // and shared by every thread.
    IRscTestService& SharedTestService() const noexcept { return *this->sharedTestService; }
    // This process's proxy of the peer's probe, for the stream.
    IProbeService& PeerProbe() const noexcept { return *this->peerProbe; }
    pid_t TestProcessId() const noexcept { return this->testProcess; }

    // A new proxy (other process) or implementation (own process) that the caller owns.
    static std::unique_ptr<IProbeService> LookUpProbe(RscServiceManager& manager, const char* provider);
    static std::unique_ptr<IRscTestService> LookUpTestService(RscServiceManager& manager);

    ~CrossProcessEnvironment();
    CrossProcessEnvironment(const CrossProcessEnvironment&) = delete;
    CrossProcessEnvironment& operator=(const CrossProcessEnvironment&) = delete;

private:
    CrossProcessEnvironment();
    static void TearDown();
    void StartTestProcess();
    void StopTestProcess();

    std::string folder;
    std::string settingsPath;
    pid_t testProcess = -1;
    int testProcessOutput = -1;
    std::unique_ptr<CommonRemoting::IpcRemotingServer> lookupServer;
    std::unique_ptr<CommonRemoting::IpcRemotingServer> peerServer;
    std::unique_ptr<RscServiceManager> lookupManager;
    std::unique_ptr<RscServiceManager> peerManager;
    std::unique_ptr<IRscTestService> sharedTestService;
    std::unique_ptr<IProbeService> peerProbe;
    std::unique_ptr<CrossProcessRawEcho> raw;
};

} // namespace Kiv::System::Rsc::Benchmarks
