// A test-only program: a process of the system with its own RSC manager, so
// that tests reach remote service calls across a real process boundary. With
// --publish it offers the test services under "Kiv" (see
// RscTestProcessOptions for the arguments).
//
// Prints "ready" on a line of its own once the RSC manager is up (and the
// services are published). SIGTERM or SIGINT ends it in order (RSC manager
// disposed, then the environment) with exit code 0; bad arguments end it with
// 2, a failed set-up with 1. It also ends (as on SIGTERM) when the thread that
// started it ends, so that a test process that dies cannot leave it behind.
#include "Kiv/System/Commons/Tests/TestProgramEnvironment.hpp"
#include "Kiv/System/Commons/Tests/TestProgramMain.hpp"
#include "Kiv/System/Rsc/RscManager.hpp"
#include "Kiv/System/Rsc/ServiceManager.hpp"
#include "Kiv/System/Rsc/Tests/RscManagerScope.hpp"
#include "Kiv/System/Rsc/Tests/RscTestProcess/RscTestPeerServiceFactory.hpp"
#include "Kiv/System/Rsc/Tests/RscTestProcess/RscTestPeerServiceProxyFactory.hpp"
#include "Kiv/System/Rsc/Tests/RscTestProcess/RscTestProcessOptions.hpp"
#include "Kiv/System/Rsc/Tests/RscTestProcess/RscTestServiceFactory.hpp"
#include "Kiv/System/Rsc/Tests/RscTestProcess/RscTestServiceImpl.hpp"
#include "Kiv/System/Rsc/Tests/RscTestProcess/RscTestServiceProxyFactory.hpp"

#include "CommonRemoting/IpcRemotingServer.hpp"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

namespace
{
using Kiv::System::Rsc::RscManager;
using Kiv::System::Rsc::ServiceManager;
using namespace Kiv::System::Rsc::Tests::RscTestProcess;
using Kiv::System::Rsc::Tests::RscManagerScope;
using Kiv::System::Commons::Tests::TestProgramFailed;
using Kiv::System::Commons::Tests::TestProgramEnvironment;
using Kiv::System::Commons::Tests::TestProgramStopped;
using Kiv::System::Commons::Tests::WaitForStopSignal;

void Publish()
{
    ServiceManager::PublishService(
        "Kiv", RscTestServiceProxyFactory::GetInstance().GetServiceName(), RscTestServiceFactory::GetInstance());
    ServiceManager::PublishService("Kiv", RscTestPeerServiceProxyFactory::GetInstance().GetServiceName(),
        RscTestPeerServiceFactory::GetInstance());
}

// A service of the own process: every look-up creates a new implementation
// object, and none opens a connection (not even to the own server).
std::string CheckLocalLookups()
{
    const auto first = ServiceManager::GetService<IRscTestService, RscTestServiceProxyFactory>();
    const auto second = ServiceManager::GetService<IRscTestService, RscTestServiceProxyFactory>();
    if (first.get() == second.get())
    {
        return "local failed: two look-ups gave one object";
    }
    if (dynamic_cast<RscTestServiceImpl*>(first.get()) == nullptr ||
        dynamic_cast<RscTestServiceImpl*>(second.get()) == nullptr)
    {
        return "local failed: a look-up gave no implementation object";
    }
    if (first->GetProcessId() != static_cast<std::int32_t>(::getpid()) || second->Add(2, 3) != 5)
    {
        return "local failed: the implementation answered wrongly";
    }
    const std::uint32_t connections = RscManager::GetInstance().GetRemotingServer()->GetConnectionCount();
    if (connections != 0)
    {
        return "local failed: " + std::to_string(connections) + " connection(s) to the own server";
    }
    return "local ok";
}

bool WriteLine(const std::string& line)
{
    return std::fputs((line + "\n").c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
}

int Serve(const RscTestProcessOptions& options, const sigset_t& stopSignals)
{
    TestProgramEnvironment environment("RscTestProcessStderr");
    RscManagerScope rscManager(options);
    if (options.publish)
    {
        Publish();
    }
    if (options.checkLocal && !WriteLine(CheckLocalLookups()))
    {
        return TestProgramFailed;
    }
    if (!WriteLine("ready"))
    {
        std::fprintf(stderr, "RscTestProcess: could not write to standard output\n");
        return TestProgramFailed;
    }
    WaitForStopSignal("RscTestProcess", stopSignals);
    return TestProgramStopped;
}
} // namespace

int main(int argc, char** argv)
{
    return Kiv::System::Commons::Tests::RunTestProgram<RscTestProcessOptions>("RscTestProcess", argc, argv, Serve);
}
