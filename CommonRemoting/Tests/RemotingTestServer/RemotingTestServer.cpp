// A test-only program: a remoting server with the transport's test provider
// ("Test") and the demo service (provider "Demo") on every listener named on
// the command line (see RemotingTestServerOptions for the arguments), so that
// tests reach the whole server road from a second process. With --application
// it is a child process of a main process: its own ipc listener, the test
// provider registered at the main process's broker.
//
// Prints "ready" on a line of its own once every listener is up. SIGTERM or
// SIGINT ends it in order (server stopped and closed, then the environment)
// with exit code 0; bad arguments end it with 2, a server that cannot start
// with 1. It also ends (as on SIGTERM) when the thread that started it ends,
// so that a test process that dies cannot leave it behind.
#include "CommonRemoting/CCommonRemotingTestService.hpp"
#include "CommonRemoting/CDataMarshallingTestService.hpp"
#include "CommonRemoting/CTestServiceProvider.hpp"
#include "CommonRemoting/ChannelInfo.hpp"
#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/DemoServiceFactory.hpp"
#include "CommonRemoting/IDemoService.hpp"
#include "CommonRemoting/Internal/LoopbackTcpListener.hpp"
#include "CommonRemoting/IpAddress.hpp"
#include "CommonRemoting/IpcListener.hpp"
#include "CommonRemoting/IpcRemotingBrokerProxy.hpp"
#include "CommonRemoting/IpcRemotingServer.hpp"
#include "CommonRemoting/IpcSettings.hpp"
#include "CommonRemoting/RemotingClient.hpp"
#include "CommonRemoting/RemotingPlatformFactory.hpp"
#include "CommonRemoting/RemotingServer.hpp"
#include "CommonRemoting/RemotingServiceBroker.hpp"
#include "CommonRemoting/RemotingServiceProvider.hpp"
#include "CommonRemoting/RemotingSettings.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "CommonRemoting/TcpListener.hpp"
#include "CommonRemoting/TcpSettings.hpp"
#include "CommonRemoting/Tests/RemotingTestServer/RemotingTestServerOptions.hpp"
#include "Kiv/AppDomain.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/Security/IdentityStoreProvider.hpp"
#include "Kiv/System/Commons/Security/TrustStoreProvider.hpp"
#include "Kiv/System/Commons/Tests/TestProgramMain.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

#include <log4cplus/consoleappender.h>
#include <log4cplus/layout.h>
#include <log4cplus/logger.h>
#include <log4cplus/loglevel.h>

#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
using CommonRemoting::Tests::RemotingTestServerOptions;
using Kiv::System::Commons::Diagnostics::Logging::LogLevel;
using Kiv::System::Commons::Diagnostics::Logging::LogManager;
using Kiv::System::Commons::Tests::TestProgramFailed;
using Kiv::System::Commons::Tests::TestProgramStopped;
using Kiv::System::Commons::Tests::WaitForStopSignal;

constexpr std::int32_t Backlog = 5;

// What every process sets up before it serves, torn down in reverse order on
// every way out: application domain, service factory, log manager, the
// remoting library and, when stores are named, the store providers.
class ProcessEnvironment
{
public:
    explicit ProcessEnvironment(const RemotingTestServerOptions& options)
    {
        try
        {
            SetUp(options);
        }
        catch (...)
        {
            TearDown();
            throw;
        }
    }

    ~ProcessEnvironment() { TearDown(); }

    ProcessEnvironment(const ProcessEnvironment&) = delete;
    ProcessEnvironment& operator=(const ProcessEnvironment&) = delete;

    const std::string& GetIdentityStoreName() const noexcept { return this->identityStoreName; }

private:
    void SetUp(const RemotingTestServerOptions& options)
    {
        Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
        this->appDomain = true;
        Kiv::System::Ve::Internal::ServiceFactory::CreateServiceFactory();
        LogManager::Create(LogLevel::Info, nullptr, false, options.logFile.empty() ? nullptr : options.logFile.c_str());
        this->logging = true;
        // Warnings and errors on standard error; standard output carries only
        // "ready" and what the demo service writes.
        log4cplus::SharedAppenderPtr console(new log4cplus::ConsoleAppender(true, true));
        console->setName(LOG4CPLUS_TEXT("RemotingTestServerStderr"));
        console->setLayout(std::make_unique<log4cplus::PatternLayout>(LogManager::defaultLayoutPattern));
        console->setThreshold(log4cplus::WARN_LOG_LEVEL);
        log4cplus::Logger::getRoot().addAppender(console);
        CommonRemoting::RemotingPlatformFactory::Setup();
        this->remoting = true;
        // A store directory is found as the store of its own name in its parent folder.
        if (!options.identityStore.empty())
        {
            const auto [folder, name] = SplitStore(options.identityStore);
            Kiv::System::Commons::Security::IdentityStoreProvider::CreateInstance().AddSearchPath(
                Kiv::String(folder), false);
            this->identityStoreName = name;
        }
        if (!options.trustStore.empty())
        {
            const auto [folder, name] = SplitStore(options.trustStore);
            Kiv::System::Commons::Security::TrustStoreProvider::CreateInstance().AddSearchPath(
                Kiv::String(folder), false);
            CommonRemoting::RemotingSettings::clientSettings.trustStore = name;
        }
    }

    void TearDown()
    {
        if (!this->appDomain)
        {
            return;
        }
        Kiv::System::Commons::Security::TrustStoreProvider::DisposeInstance();
        Kiv::System::Commons::Security::IdentityStoreProvider::DisposeInstance();
        if (this->remoting)
        {
            CommonRemoting::RemotingPlatformFactory::Dispose();
        }
        if (this->logging)
        {
            LogManager::Dispose();
        }
        Kiv::System::Ve::Internal::ServiceFactory::DisposeServiceFactory();
        Kiv::Singleton<Kiv::AppDomain>::DisposeInstance();
        this->appDomain = false;
    }

    static std::pair<std::string, std::string> SplitStore(const std::string& directory)
    {
        std::filesystem::path path = std::filesystem::absolute(directory).lexically_normal();
        if (!path.has_filename())
        {
            path = path.parent_path();
        }
        return {path.parent_path().string(), path.filename().string()};
    }

    bool appDomain = false;
    bool logging = false;
    bool remoting = false;
    std::string identityStoreName;
};

std::shared_ptr<CommonRemoting::IRemoteListener> MakeListener(const RemotingTestServerOptions::Listen& listen,
    const std::string& identityStore, CommonRemoting::RemotingServer& server, const RemotingTestServerOptions& options)
{
    using namespace CommonRemoting;
    if (listen.scheme == "ipc")
    {
        return std::make_shared<IpcListener>(IpcSettings(listen.host.c_str(), Backlog, 0), server.GetSettings(),
            ChannelInfo(ChannelKind::Ipc, listen.text, false, false, 0), &server);
    }
    const bool encrypted = listen.scheme == "tls";
    TcpSettings settings(listen.port, IpAddress::Parse(listen.host), Backlog, true, encrypted, 0);
    if (encrypted)
    {
        settings.identityStore = identityStore;
    }
    if (options.idleTimeout > 0)
    {
        // As a remote listener, still bound to the loopback address only.
        settings.idleTimeout = options.idleTimeout;
        settings.requestTimeout = options.requestTimeout;
        return std::make_shared<TcpListener>(
            settings, server.GetSettings(), ChannelInfo(ChannelKind::Tcp, listen.text, encrypted, false, 0), &server);
    }
    // The services are served without authentication: only peers of this
    // user (or root) are let in, as on the local sockets.
    return std::make_shared<Internal::LoopbackTcpListener>(
        settings, server.GetSettings(), ChannelInfo(ChannelKind::Tcp, listen.text, encrypted, false, 0), &server);
}

// Adds the listeners of the command line and starts the server; false (and
// the server closed) when a listener could not start.
bool StartListening(CommonRemoting::RemotingServer& server, const RemotingTestServerOptions& options,
    const ProcessEnvironment& environment)
{
    for (const RemotingTestServerOptions::Listen& listen : options.listens)
    {
        server.AddListener(MakeListener(listen, environment.GetIdentityStoreName(), server, options));
    }
    if (!server.Start())
    {
        server.Close();
        std::fprintf(stderr, "RemotingTestServer: not every listener could start (the log says which)\n");
        return false;
    }
    return true;
}

// The child-process form: the process's own IPC remoting server, and the
// test provider with its two services registered at the broker, which drops
// the registrations again when this process's connection to it ends.
int ServeAsChild(const RemotingTestServerOptions& options, const sigset_t& stopSignals,
    const ProcessEnvironment& environment)
{
    using namespace CommonRemoting;
    IpcRemotingServer server(options.application.c_str(), 0, false);
    server.SetInvariantAddresses(options.broker, 0);
    if (!server.Setup(ServerSettings(), IpcSettings("", Backlog, 0)))
    {
        std::fprintf(stderr, "RemotingTestServer: the server could not be set up\n");
        return TestProgramFailed;
    }
    auto* testProvider = new CTestServiceProvider();
    if (server.GetOwnServiceBroker().AddServiceProvider(testProvider) == 0)
    {
        delete testProvider;
        std::fprintf(stderr, "RemotingTestServer: the test provider could not be registered\n");
        return TestProgramFailed;
    }
    if (!StartListening(server, options, environment))
    {
        return TestProgramFailed;
    }
    // The broker proxy is a client: the process needs its client channel.
    if (RemotingClient::pClientChannel.load() == nullptr)
    {
        RemotingClient::CreateClientChannel(ServerSettings());
    }
    IpcRemotingBrokerProxy broker(options.broker);
    std::uint16_t handle = 0;
    bool registered = false;
    try
    {
        broker.Connect();
        registered = broker.RegisterApplication(options.application, 0) &&
            broker.RegisterServiceProvider("Test", options.application, handle) &&
            broker.RegisterService(ServiceKey5{"Test", CDataMarshallingTestService::ServiceName}, options.application) &&
            broker.RegisterService(ServiceKey5{"Test", CCommonRemotingTestService::ServiceName}, options.application);
    }
    catch (const CommonRemotingException& e)
    {
        std::fprintf(stderr, "RemotingTestServer: %s\n", e.GetMessage().c_str());
    }
    if (!registered || std::fputs("ready\n", stdout) < 0 || std::fflush(stdout) != 0)
    {
        server.Close();
        std::fprintf(stderr, "RemotingTestServer: could not register at the broker or write to standard output\n");
        return TestProgramFailed;
    }
    WaitForStopSignal("RemotingTestServer", stopSignals);
    broker.Disconnect();
    server.Stop();
    server.Close();
    return TestProgramStopped;
}

int Serve(const RemotingTestServerOptions& options, const sigset_t& stopSignals)
{
    using namespace CommonRemoting;
    ProcessEnvironment environment(options);
    if (!options.application.empty())
    {
        return ServeAsChild(options, stopSignals, environment);
    }
    // The provider does not own its factories: this one outlives the server.
    DemoServiceFactory demoFactory;
    RemotingServer server;
    if (!server.Setup(ServerSettings(), nullptr))
    {
        std::fprintf(stderr, "RemotingTestServer: the server could not be set up\n");
        return TestProgramFailed;
    }
    RemotingServiceBroker* broker = server.GetServiceBroker();
    auto* testProvider = new CTestServiceProvider();
    if (broker->AddServiceProvider(testProvider) == 0)
    {
        delete testProvider;
        std::fprintf(stderr, "RemotingTestServer: the test provider could not be registered\n");
        return TestProgramFailed;
    }
    auto* demoProvider = new RemotingServiceProvider("Demo", true, 0);
    demoProvider->AddServiceFactory(IDemoService::ServiceName, &demoFactory);
    if (broker->AddServiceProvider(demoProvider) == 0)
    {
        delete demoProvider;
        std::fprintf(stderr, "RemotingTestServer: the demo provider could not be registered\n");
        return TestProgramFailed;
    }
    if (!StartListening(server, options, environment))
    {
        return TestProgramFailed;
    }
    if (std::fputs("ready\n", stdout) < 0 || std::fflush(stdout) != 0)
    {
        server.Close();
        std::fprintf(stderr, "RemotingTestServer: could not write to standard output\n");
        return TestProgramFailed;
    }
    WaitForStopSignal("RemotingTestServer", stopSignals);
    server.Stop();
    server.Close();
    return TestProgramStopped;
}
} // namespace

int main(int argc, char** argv)
{
    return Kiv::System::Commons::Tests::RunTestProgram<RemotingTestServerOptions>("RemotingTestServer", argc, argv, Serve);
}
