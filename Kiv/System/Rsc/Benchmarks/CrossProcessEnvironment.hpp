#pragma once

#include "Kiv/System/Rsc/Benchmarks/CrossProcessRawEcho.hpp"

#include <memory>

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

namespace Kiv::System::Rsc::Benchmarks
{

// Three processes of the system inside the benchmark program, each with its
// remoting server and service manager: the main one hosts the IPC broker (on
// an address of this run), publishes the probe service under "Kiv" and is the
// AppDomain's service manager, which the ServiceManager facade uses; the
// child one reaches it over its local socket, as a child process would,
// through connections served by the main server's threads; a second child
// only looks the service up (its connections are closed between look-ups,
// which would end the first child's proxies). Beside them the raw echo server
// of the reference round trips.
//
// Made on first use and kept for the whole run (benchmark repetitions are
// interleaved); torn down at exit, before the libraries' own statics go.
class CrossProcessEnvironment
{
public:
    using RscServiceManager = Kiv::System::Rsc::Internal::RscServiceManager;
    using IProbeService = Kiv::System::Rsc::Tests::RemoteServiceManager::IProbeService;

    static CrossProcessEnvironment& Get();

    RscServiceManager& Main() const noexcept { return *this->mainManager; }  // the AppDomain's
    RscServiceManager& Child() const noexcept { return *this->childManager; }
    RscServiceManager& LookupChild() const noexcept { return *this->lookupManager; }
    CrossProcessRawEcho& Raw() const noexcept { return *this->raw; }
    // The child's proxy of the probe, made once and shared by every thread.
    IProbeService& SharedProbe() const noexcept { return *this->sharedProbe; }

    // A new proxy (child) or implementation (main) of the probe that the caller owns.
    static std::unique_ptr<IProbeService> LookUpProbe(RscServiceManager& manager);

    ~CrossProcessEnvironment();
    CrossProcessEnvironment(const CrossProcessEnvironment&) = delete;
    CrossProcessEnvironment& operator=(const CrossProcessEnvironment&) = delete;

private:
    CrossProcessEnvironment();
    static void TearDown();

    bool ownsAppDomain = false;
    std::unique_ptr<CommonRemoting::IpcRemotingServer> mainServer;
    std::unique_ptr<CommonRemoting::IpcRemotingServer> childServer;
    std::unique_ptr<CommonRemoting::IpcRemotingServer> lookupServer;
    RscServiceManager* mainManager = nullptr;
    std::unique_ptr<RscServiceManager> childManager;
    std::unique_ptr<RscServiceManager> lookupManager;
    std::unique_ptr<IProbeService> sharedProbe;
    std::unique_ptr<CrossProcessRawEcho> raw;
};

} // namespace Kiv::System::Rsc::Benchmarks
