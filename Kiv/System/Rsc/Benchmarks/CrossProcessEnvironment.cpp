#include "Kiv/System/Rsc/Benchmarks/CrossProcessEnvironment.hpp"

#include "CommonRemoting/IpcRemotingServer.hpp"
#include "CommonRemoting/IpcSettings.hpp"
#include "CommonRemoting/RemotingClient.hpp"
#include "CommonRemoting/RemotingPlatformFactory.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "Kiv/AppDomain.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Rsc/Internal/RscServiceManager.hpp"
#include "Kiv/System/Rsc/Services/IRscService.hpp"
#include "Kiv/System/Rsc/Tests/RemoteServiceManager/IProbeService.hpp"
#include "Kiv/System/Rsc/Tests/RemoteServiceManager/ProbeServiceFactory.hpp"
#include "Kiv/System/Rsc/Tests/RemoteServiceManager/ProbeServiceProxyFactory.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace Kiv::System::Rsc::Benchmarks
{

namespace
{

using Kiv::System::Commons::Diagnostics::Logging::LogLevel;
using Kiv::System::Commons::Diagnostics::Logging::LogManager;
using Kiv::System::Rsc::Tests::RemoteServiceManager::ProbeServiceFactory;
using Kiv::System::Rsc::Tests::RemoteServiceManager::ProbeServiceProxyFactory;

CrossProcessEnvironment* instance = nullptr;

// A loopback port the kernel handed out a moment ago, for the broker of this run.
std::int32_t FreeLoopbackPort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    std::int32_t port = 0;
    if (probe >= 0 && ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    {
        port = ntohs(address.sin_port);
    }
    if (probe >= 0)
    {
        ::close(probe);
    }
    return port;
}

std::unique_ptr<CommonRemoting::IpcRemotingServer> StartServer(
    const std::string& name, bool mainProcess, const std::string& brokerAddress, std::int32_t brokerPort)
{
    auto server = std::make_unique<CommonRemoting::IpcRemotingServer>(name.c_str(), 0, mainProcess);
    server->SetInvariantAddresses(brokerAddress, brokerPort);
    if (!server->Setup(CommonRemoting::ServerSettings(), CommonRemoting::IpcSettings("ignored", 5, 0)) ||
        !server->Start())
    {
        std::fprintf(stderr, "could not start the remoting server '%s'\n", name.c_str());
        std::abort();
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
    if (!Kiv::Singleton<Kiv::AppDomain>::IsCreated())
    {
        Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
        this->ownsAppDomain = true;
    }
    Kiv::System::Ve::Internal::ServiceFactory::CreateServiceFactory();
    LogManager::Create(LogLevel::Warning, nullptr, true, nullptr);
    CommonRemoting::RemotingPlatformFactory::Setup();
    if (CommonRemoting::RemotingClient::pClientChannel.load() == nullptr)
    {
        CommonRemoting::RemotingClient::CreateClientChannel(CommonRemoting::ServerSettings());
    }

    const std::string prefix = "kiv-bench-" + std::to_string(::getpid());
    const std::string brokerAddress = prefix + "-broker";
    const std::int32_t brokerPort = FreeLoopbackPort();
    this->mainServer = StartServer(prefix + "-main", true, brokerAddress, brokerPort);
    this->childServer = StartServer(prefix + "-child", false, brokerAddress, brokerPort);
    this->lookupServer = StartServer(prefix + "-lookup", false, brokerAddress, brokerPort);
    this->mainManager = &RscServiceManager::CreateInstance(
        String(this->mainServer->GetApplicationName()), 0, this->mainServer.get());
    this->childManager = MakeManager(*this->childServer);
    this->lookupManager = MakeManager(*this->lookupServer);
    this->mainManager->PublishService(
        "Kiv", ProbeServiceProxyFactory::GetInstance().GetServiceName(), ProbeServiceFactory::GetInstance());
    this->sharedProbe = LookUpProbe(*this->childManager);
    this->raw = std::make_unique<CrossProcessRawEcho>();
}

CrossProcessEnvironment::~CrossProcessEnvironment()
{
    this->raw.reset();
    this->sharedProbe.reset();
    this->lookupManager.reset();
    this->childManager.reset();
    RscServiceManager::DisposeInstance();
    this->mainManager = nullptr;
    this->lookupServer->Close();
    this->childServer->Close();
    this->mainServer->Close();
    this->lookupServer.reset();
    this->childServer.reset();
    this->mainServer.reset();
    CommonRemoting::RemotingPlatformFactory::Dispose();
    LogManager::Dispose();
    Kiv::System::Ve::Internal::ServiceFactory::DisposeServiceFactory();
    if (this->ownsAppDomain)
    {
        Kiv::Singleton<Kiv::AppDomain>::DisposeInstance();
    }
}

std::unique_ptr<CrossProcessEnvironment::IProbeService> CrossProcessEnvironment::LookUpProbe(RscServiceManager& manager)
{
    std::unique_ptr<Services::IRscService> service(manager.GetService("Kiv", ProbeServiceProxyFactory::GetInstance()));
    auto* probe = dynamic_cast<IProbeService*>(service.get());
    if (probe == nullptr)
    {
        std::fprintf(stderr, "the probe service was not found\n");
        std::abort();
    }
    service.release();
    return std::unique_ptr<IProbeService>(probe);
}

} // namespace Kiv::System::Rsc::Benchmarks
