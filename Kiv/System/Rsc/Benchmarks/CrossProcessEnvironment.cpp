#include "Kiv/System/Rsc/Benchmarks/CrossProcessEnvironment.hpp"

#include "CommonRemoting/IpcRemotingServer.hpp"
#include "CommonRemoting/IpcSettings.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "CommonRemoting/Tests/LoopbackPort.hpp"
#include "Kiv/AppDomain.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/Tests/TestProgramSpawn.hpp"
#include "Kiv/System/Rsc/Internal/RscServiceManager.hpp"
#include "Kiv/System/Rsc/RscManager.hpp"
#include "Kiv/System/Rsc/ServiceManager.hpp"
#include "Kiv/System/Rsc/Services/IRscService.hpp"
#include "Kiv/System/Rsc/Tests/RemoteServiceManager/IProbeService.hpp"
#include "Kiv/System/Rsc/Tests/RemoteServiceManager/ProbeServiceFactory.hpp"
#include "Kiv/System/Rsc/Tests/RemoteServiceManager/ProbeServiceProxyFactory.hpp"
#include "Kiv/System/Rsc/Tests/RscTestProcess/IRscTestService.hpp"
#include "Kiv/System/Rsc/Tests/RscTestProcess/RscTestServiceProxyFactory.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace Kiv::System::Rsc::Benchmarks
{

namespace
{

using Kiv::System::Commons::Diagnostics::Logging::LogLevel;
using Kiv::System::Commons::Diagnostics::Logging::LogManager;
using Kiv::System::Rsc::Tests::RemoteServiceManager::ProbeServiceFactory;
using Kiv::System::Rsc::Tests::RemoteServiceManager::ProbeServiceProxyFactory;
using Kiv::System::Rsc::Tests::RscTestProcess::RscTestServiceProxyFactory;
using Clock = std::chrono::steady_clock;

CrossProcessEnvironment* instance = nullptr;

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "CrossProcessEnvironment: %s\n", what.c_str());
    std::abort();
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out)
    {
        Fail("cannot write " + path);
    }
}

std::unique_ptr<CommonRemoting::IpcRemotingServer> StartServer(
    const std::string& name, const std::string& brokerAddress, std::int32_t brokerPort)
{
    auto server = std::make_unique<CommonRemoting::IpcRemotingServer>(name.c_str(), 0, false);
    server->SetInvariantAddresses(brokerAddress, brokerPort);
    if (!server->Setup(CommonRemoting::ServerSettings(), CommonRemoting::IpcSettings("ignored", 5, 0)) ||
        !server->Start())
    {
        Fail("could not start the remoting server '" + name + "'");
    }
    return server;
}

std::unique_ptr<CrossProcessEnvironment::RscServiceManager> MakeManager(CommonRemoting::IpcRemotingServer& server)
{
    return std::make_unique<CrossProcessEnvironment::RscServiceManager>(
        String(server.GetApplicationName()), 0, &server);
}

} // namespace

CrossProcessEnvironment& CrossProcessEnvironment::Get()
{
    if (instance == nullptr)
    {
        // The factories' single instances are made before the tear-down is
        // registered, so that they are destroyed after it.
        ProbeServiceFactory::GetInstance();
        ProbeServiceProxyFactory::GetInstance();
        RscTestServiceProxyFactory::GetInstance();
        instance = new CrossProcessEnvironment();
        std::atexit(&CrossProcessEnvironment::TearDown);
    }
    return *instance;
}

void CrossProcessEnvironment::TearDown()
{
    delete instance;
    instance = nullptr;
}

CrossProcessEnvironment::CrossProcessEnvironment()
{
    char pattern[] = "/tmp/kiv-rsc-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
    {
        Fail("mkdtemp failed");
    }
    this->folder = pattern;
    const std::string run = std::to_string(::getpid());
    const std::string brokerAddress = "kiv-rsc-bench-broker-" + run;
    const int brokerPort = CommonRemoting::Tests::TryFreeLoopbackPort();
    if (brokerPort == 0)
    {
        Fail("no free loopback port");
    }
    this->settingsPath = this->folder + "/Rsc.settings";
    WriteText(this->settingsPath,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<RscSettingsDocument schemaVersion=\"1.0\">\n"
        "  <RscSettings>\n"
        "    <IpcBrokerSettings ipcAddress=\"" +
            brokerAddress + "\" tcpPort=\"" + std::to_string(brokerPort) +
            "\"/>\n"
            "  </RscSettings>\n"
            "</RscSettingsDocument>\n");
    this->StartTestProcess();

    Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
    Kiv::System::Ve::Internal::ServiceFactory::CreateServiceFactory();
    LogManager::Create(LogLevel::Warning, nullptr, true, nullptr);
    try
    {
        RscManager::CreateInstance(String("kiv-rsc-bench-child-" + run), 0, String(this->settingsPath), false);
        ServiceManager::PublishService(
            ProbeProvider, ProbeServiceProxyFactory::GetInstance().GetServiceName(), ProbeServiceFactory::GetInstance());
    }
    catch (const Kiv::Exception& exception)
    {
        Fail(exception.ToString().GetStdString());
    }
    this->lookupServer = StartServer("kiv-rsc-bench-lookup-" + run, brokerAddress, brokerPort);
    this->peerServer = StartServer("kiv-rsc-bench-peer-" + run, brokerAddress, brokerPort);
    this->lookupManager = MakeManager(*this->lookupServer);
    this->peerManager = MakeManager(*this->peerServer);
    this->peerManager->PublishService(
        PeerProbeProvider, ProbeServiceProxyFactory::GetInstance().GetServiceName(), ProbeServiceFactory::GetInstance());

    this->sharedTestService = LookUpTestService(this->Main());
    if (this->sharedTestService->GetProcessId() != static_cast<std::int32_t>(this->testProcess))
    {
        Fail("the test service is not served by the test program");
    }
    this->peerProbe = LookUpProbe(this->Main(), PeerProbeProvider);
    this->raw = std::make_unique<CrossProcessRawEcho>();
}

CrossProcessEnvironment::~CrossProcessEnvironment()
{
    this->raw.reset();
    this->peerProbe.reset();
    this->sharedTestService.reset();
    this->lookupManager.reset();
    this->peerManager.reset();
    this->lookupServer->Close();
    this->peerServer->Close();
    this->lookupServer.reset();
    this->peerServer.reset();
    RscManager::DisposeInstance();
    LogManager::Dispose();
    Kiv::System::Ve::Internal::ServiceFactory::DisposeServiceFactory();
    Kiv::Singleton<Kiv::AppDomain>::DisposeInstance();
    this->StopTestProcess();
    std::error_code ignored;
    std::filesystem::remove_all(this->folder, ignored);
}

CrossProcessEnvironment::RscServiceManager& CrossProcessEnvironment::Main() const
{
    return RscServiceManager::GetInstance();
}

// Its standard output carries "ready" and nothing after it, so the pipe needs
// no reader once it came; its errors go to a file of the temporary folder.
void CrossProcessEnvironment::StartTestProcess()
{
    const std::string errors = this->folder + "/main.stderr";
    Kiv::System::Commons::Tests::SpawnedTestProgram spawned = Kiv::System::Commons::Tests::SpawnTestProgram(
        KIV_RSC_TEST_PROCESS,
        {"--name", "kiv-rsc-bench-main-" + std::to_string(::getpid()), "--main", "--port", "0", "--settings",
            this->settingsPath, "--publish"},
        errors);
    if (!spawned.error.empty())
    {
        Fail(spawned.error);
    }
    this->testProcess = spawned.pid;
    this->testProcessOutput = spawned.output;
    std::string output;
    const auto limit = Clock::now() + std::chrono::seconds(60);
    while (output.find("ready\n") == std::string::npos)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - Clock::now()).count();
        if (left <= 0)
        {
            Fail("RscTestProcess did not get ready; see " + errors);
        }
        pollfd readable{this->testProcessOutput, POLLIN, 0};
        const int polled = ::poll(&readable, 1, static_cast<int>(left));
        if (polled < 0 && errno != EINTR)
        {
            Fail("poll failed");
        }
        if (polled <= 0)
        {
            continue;
        }
        char buffer[256];
        const ssize_t count = ::read(this->testProcessOutput, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
        {
            continue;
        }
        if (count <= 0)
        {
            Fail("RscTestProcess ended before it was ready; see " + errors);
        }
        output.append(buffer, static_cast<std::size_t>(count));
    }
    std::fprintf(stderr, "RscTestProcess %d started as the main process\n", static_cast<int>(this->testProcess));
}

// SIGTERM ends it in order with exit code 0; SIGKILL only when it does not end in time.
void CrossProcessEnvironment::StopTestProcess()
{
    ::kill(this->testProcess, SIGTERM);
    const auto limit = Clock::now() + std::chrono::seconds(30);
    int status = 0;
    bool ended = false;
    while (!ended)
    {
        const pid_t result = ::waitpid(this->testProcess, &status, WNOHANG);
        if (result == this->testProcess)
        {
            ended = true;
        }
        else if (result < 0 && errno != EINTR)
        {
            break;
        }
        else if (Clock::now() >= limit)
        {
            std::fprintf(stderr, "RscTestProcess %d did not end on SIGTERM\n", static_cast<int>(this->testProcess));
            ::kill(this->testProcess, SIGKILL);
            while (::waitpid(this->testProcess, &status, 0) < 0 && errno == EINTR)
            {
            }
            break;
        }
        else
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ::close(this->testProcessOutput);
    if (ended && WIFEXITED(status))
    {
        std::fprintf(stderr, "RscTestProcess %d stopped: exit %d\n", static_cast<int>(this->testProcess),
            WEXITSTATUS(status));
    }
    else
    {
        std::fprintf(stderr, "RscTestProcess %d stopped abnormally (status %d)\n",
            static_cast<int>(this->testProcess), status);
    }
}

std::unique_ptr<CrossProcessEnvironment::IProbeService> CrossProcessEnvironment::LookUpProbe(
    RscServiceManager& manager, const char* provider)
{
    std::unique_ptr<Services::IRscService> service(manager.GetService(provider, ProbeServiceProxyFactory::GetInstance()));
    auto* probe = dynamic_cast<IProbeService*>(service.get());
    if (probe == nullptr)
    {
        Fail(std::string("the probe service of '") + provider + "' was not found");
    }
    service.release();
    return std::unique_ptr<IProbeService>(probe);
}

std::unique_ptr<CrossProcessEnvironment::IRscTestService> CrossProcessEnvironment::LookUpTestService(
    RscServiceManager& manager)
{
    std::unique_ptr<Services::IRscService> service(manager.GetService("Kiv", RscTestServiceProxyFactory::GetInstance()));
    auto* test = dynamic_cast<IRscTestService*>(service.get());
    if (test == nullptr)
    {
        Fail("the test service of RscTestProcess was not found");
    }
    service.release();
    return std::unique_ptr<IRscTestService>(test);
}

} // namespace Kiv::System::Rsc::Benchmarks
