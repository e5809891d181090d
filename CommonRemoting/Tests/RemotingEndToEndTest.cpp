#include "CommonRemoting/CTestServiceProvider.hpp"
#include "CommonRemoting/CRemoteEndPointsSink.hpp"
#include "CommonRemoting/Channel.hpp"
#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/GetServiceCommand.hpp"
#include "CommonRemoting/IpcGetServiceInfo5Command.hpp"
#include "CommonRemoting/IpcRegisterApplicationCommand.hpp"
#include "CommonRemoting/IpcRemotingBrokerProxy.hpp"
#include "CommonRemoting/IpcRemotingServer.hpp"
#include "CommonRemoting/RemoteEndPointBase.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingSettings.hpp"
#include "CommonRemoting/Tests/RemotingClientTestSupport.hpp"
#include "CommonRemoting/Tests/RemotingLogTestBase.hpp"
#include "CommonRemoting/Tests/ServerSideTestSupport.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <sys/un.h>

using namespace CommonRemoting;
using namespace CommonRemoting::Tests;

namespace
{
using Clock = std::chrono::steady_clock;

// The code and text of what an action threw, or -1 when it threw nothing.
std::pair<std::int32_t, std::string> ThrownBy(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const CommonRemotingException& exception)
    {
        return {exception.GetErrorCode(), exception.GetMessage()};
    }
    return {-1, ""};
}

// A socket that listens with a backlog of 0 and never accepts: one connection
// fills its queue, so that the next connect hangs.
class FullListener
{
public:
    // TCP on the loopback address (port chosen by the kernel), or a local socket of that name.
    explicit FullListener(const std::string& ipcName = {})
    {
        const bool local = !ipcName.empty();
        this->listening = ::socket(local ? AF_UNIX : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (local)
        {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // The abstract name as the system's local sockets form it: padded with
            // zero bytes, with the full address length.
            std::memcpy(address.sun_path + 1, ipcName.data(), ipcName.size());
            const socklen_t length = sizeof(address);
            this->bound = ::bind(this->listening, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                ::listen(this->listening, 0) == 0;
            this->filler = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            this->bound = this->bound && ::connect(this->filler, reinterpret_cast<sockaddr*>(&address), length) == 0;
        }
        else
        {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t length = sizeof(address);
            this->bound = ::bind(this->listening, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                ::listen(this->listening, 0) == 0 &&
                ::getsockname(this->listening, reinterpret_cast<sockaddr*>(&address), &length) == 0;
            this->port = ntohs(address.sin_port);
            this->filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            this->bound = this->bound && ::connect(this->filler, reinterpret_cast<sockaddr*>(&address), length) == 0;
        }
    }
    ~FullListener() { Close(); }
    void Close()
    {
        for (int* descriptor : {&this->filler, &this->listening})
        {
            if (*descriptor >= 0)
            {
                ::close(*descriptor);
                *descriptor = -1;
            }
        }
    }

    bool bound = false;
    std::int32_t port = 0;

private:
    int listening = -1;
    int filler = -1;
};

class RemotingEndToEndTest : public RemotingLogTestBase
{
protected:
    void SetUp() override
    {
        RemotingLogTestBase::SetUp();
        EnsureClientChannel();
        this->savedConnectTimeout = RemotingSettings::clientSettings.connectTimeout;
    }

    void TearDown() override
    {
        RemotingSettings::clientSettings.connectTimeout = this->savedConnectTimeout;
        RemotingLogTestBase::TearDown();
    }

    // A process's server with the test provider, started.
    std::unique_ptr<IpcRemotingServer> StartServer(const std::string& name, std::int32_t tcpPort,
        bool mainProcess = false, const std::string& brokerName = {}, std::int32_t brokerPort = 0)
    {
        auto server = std::make_unique<IpcRemotingServer>(name.c_str(), tcpPort, mainProcess);
        if (mainProcess)
        {
            server->SetInvariantAddresses(brokerName, brokerPort);
        }
        EXPECT_TRUE(server->Setup(ServerSettings(), IpcSettings("ignored", 5, 0)));
        this->testProvider = server->GetOwnServiceBroker().AddServiceProvider(new CTestServiceProvider());
        EXPECT_TRUE(server->Start());
        return server;
    }

    bool HasMessage(const std::string& text) const
    {
        for (const std::string& message : RemotingMessages())
        {
            if (message.find(text) != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }

    std::int32_t savedConnectTimeout = 0;
    std::uint16_t testProvider = 0;
};
} // namespace

TEST_F(RemotingEndToEndTest, ClientConnectsResolvesAndInvokesOverIpcAndTcp)
{
    const std::string name = UniqueIpcName("e2e");
    const std::int32_t port = FreeTcpPort();
    auto server = StartServer(name, port);
    for (const Url& url : {Url(name), Url("127.0.0.1", port, "tcp")})
    {
        SCOPED_TRACE(url.ToString());
        RemotingClient client;
        client.Connect(url);
        ASSERT_TRUE(client.IsConnected());
        EXPECT_TRUE(client.GetSession()->HasDataTagging());
        EXPECT_FALSE(client.GetSession()->IsDatagramming());

        std::uint16_t provider = 0;
        std::uint16_t marshalling = 0;
        client.GetServiceHandles("Test", CDataMarshallingTestService::ServiceName, provider, marshalling);
        EXPECT_EQ(provider, this->testProvider);
        EXPECT_NE(marshalling, 0);
        EXPECT_EQ(client.GetServiceProviderHandle("Test"), provider);
        const std::uint16_t common = client.GetServiceHandle(provider, CCommonRemotingTestService::ServiceName);
        EXPECT_NE(common, 0);
        EXPECT_NE(common, marshalling);

        InvocationResult doubled = InvokeSimpleArgument(client, provider, marshalling, 21);
        EXPECT_TRUE(doubled.answered);
        EXPECT_EQ(doubled.code, 0);
        EXPECT_EQ(doubled.value, 42u);

        // An error response arrives as error information; the connection goes on.
        InvocationResult refused = InvokeAbortRequest(client, provider, common);
        EXPECT_TRUE(refused.answered);
        EXPECT_EQ(refused.code, RemotingErrorCode::ClosedByTestService);
        EXPECT_EQ(InvokeSimpleArgument(client, provider, marshalling, 5).value, 10u);

        // Authenticated, every request carries the token; a server without
        // security sinks serves it all the same.
        client.Authenticate(0x1234);
        EXPECT_EQ(InvokeSimpleArgument(client, provider, marshalling, 7).value, 14u);

        client.Close(true);
        EXPECT_FALSE(client.IsConnected());
    }
    EXPECT_TRUE(WaitUntil([&] { return server->GetConnectionCount() == 0; }));
}

TEST_F(RemotingEndToEndTest, UnknownNamesAnswerZeroAndRefusalsThrowWithCodeZero)
{
    const std::string name = UniqueIpcName("names");
    auto server = StartServer(name, 0);
    RemotingClient client;
    client.Connect(Url(name));
    std::uint16_t provider = 9;
    std::uint16_t service = 9;
    client.GetServiceHandles("Test", "No.Such.Service", provider, service);
    EXPECT_EQ(service, 0);
    EXPECT_EQ(client.GetServiceProviderHandle("NoSuchProvider"), 0);

    // A name of 127 characters does not fit the server's field with its NUL.
    GetServiceCommand tooLong;
    RemotingCommandBase::SetName(tooLong.serviceName, std::string(127, 'n'));
    EXPECT_EQ(ThrownBy([&] { client.ProcessCommand(tooLong); }),
        std::make_pair(0, std::string("Could not process remoting command")));
    // The client refuses what cannot fit before sending anything.
    EXPECT_EQ(ThrownBy([&] { client.GetServiceHandles(std::string(128, 'p'), "S", provider, service); }).first,
        RemotingErrorCode::NameTooLong);
    // The connection is still in step.
    ASSERT_TRUE(client.IsConnected());
    EXPECT_NE(client.GetServiceProviderHandle("Test"), 0);
}

// Regression: a command that does not look for an error response read an
// error body as its answer ("registered") and left the rest of it for the
// next command to misread.
TEST_F(RemotingEndToEndTest, ResponseTheCommandDidNotUnderstandEndsTheConnectionInsteadOfBeingMisread)
{
    const std::string name = UniqueIpcName("nobroker");
    auto server = StartServer(name, 0);
    RemotingClient client;
    client.Connect(Url(name));
    // A process without the broker refuses the broker's commands.
    IpcRegisterApplicationCommand command;
    RemotingCommandBase::SetName(command.applicationName, "App");
    command.port = 1;
    EXPECT_EQ(ThrownBy([&] { client.ProcessCommand(command); }).first, RemotingErrorCode::ProtocolViolation);
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(ThrownBy([&] { client.GetServiceProviderHandle("Test"); }).second,
        "Invalid operation: This client is not connected yet");
}

TEST_F(RemotingEndToEndTest, ConnectFailuresAndPreconditions)
{
    RemotingClient client;
    // Nobody listens there.
    EXPECT_FALSE(client.TryConnect(Url(UniqueIpcName("nobody"))));
    EXPECT_FALSE(client.TryConnect(Url("127.0.0.1", FreeTcpPort(), "tcp")));
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(ThrownBy([&] { client.TryConnect(Url("not-an-address", 80, "tcp")); }).second,
        "Invalid IpAddress occurs: not-an-address");
    EXPECT_EQ(ThrownBy([&] { client.Connect(Url("kiv-test-nobody")); }).second,
        "Could not connect to: ipc://kiv-test-nobody");
    EXPECT_EQ(ThrownBy([&] { client.Authenticate(1); }).second,
        "RemotingClient shall be connected when authentication is applied.");

    EXPECT_FALSE(RemotingClient::CreateClientChannel(ServerSettings()));
    EXPECT_TRUE(HasMessage("Could not create client channel: client channel was yet created."));

    Channel* channel = RemotingClient::pClientChannel.exchange(nullptr);
    EXPECT_EQ(ThrownBy([&] { client.TryConnect(Url("x")); }).second, "Client channel was not set or created yet");
    RemotingClient::pClientChannel.store(channel);
}

// Regression: the connect time-out was never read, so a connect lasted as
// long as the kernel's (minutes for a peer that does not answer).
TEST_F(RemotingEndToEndTest, ConnectGivesUpAfterTheConnectTimeout)
{
    FullListener full;
    ASSERT_TRUE(full.bound);
    RemotingSettings::clientSettings.connectTimeout = 300;
    RemotingClient client;
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(client.TryConnect(Url("127.0.0.1", full.port, "tcp")));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    EXPECT_FALSE(client.IsConnected());
    EXPECT_TRUE(HasMessage("timed out after 300 ms"));
}

TEST_F(RemotingEndToEndTest, LocalConnectToABusyListenerGivesUpAfterTheConnectTimeout)
{
    const std::string name = UniqueIpcName("full");
    FullListener full(name);
    ASSERT_TRUE(full.bound);
    RemotingSettings::clientSettings.connectTimeout = 200;
    RemotingClient client;
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(client.TryConnect(Url(name)));
    // The time-out runs on a millisecond tick: a little under 200 ms of the clock here.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(150));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    EXPECT_TRUE(HasMessage("timed out after 200 ms"));
}

TEST_F(RemotingEndToEndTest, BrokerRegistersAndAnswersAnotherClient)
{
    const std::string app = UniqueIpcName("main");
    const std::string brokerName = UniqueIpcName("broker");
    const std::int32_t brokerPort = FreeTcpPort();
    auto server = StartServer(app, 0, true, brokerName, brokerPort);
    ASSERT_NE(server->GetIpcBroker(), nullptr);

    IpcRemotingBrokerProxy child(brokerName);
    child.Connect();
    ASSERT_TRUE(child.IsConnected());
    EXPECT_TRUE(child.RegisterApplication("AppA", 4711));
    std::uint16_t handle = 0;
    ASSERT_TRUE(child.RegisterServiceProvider("ProvA", "AppA", handle));
    EXPECT_GE(handle, 2);
    std::uint16_t again = 0;
    EXPECT_TRUE(child.RegisterServiceProvider("ProvA", "AppA", again));
    EXPECT_EQ(again, handle);
    EXPECT_TRUE(child.RegisterService(ServiceKey5{"ProvA", "SvcA"}, "AppA"));

    IpcRemotingBrokerProxy other(brokerName);
    other.Connect();
    IpcServiceInfo info;
    ASSERT_TRUE(other.GetServiceInfo(ServiceKey5{"ProvA", "SvcA"}, info));
    EXPECT_EQ(info.applicationName, "AppA");
    EXPECT_EQ(info.port, 4711);
    IpcServiceInfo byName;
    ASSERT_TRUE(other.GetServiceInfo(ServiceKey{handle, "SvcA"}, byName));
    EXPECT_EQ(byName.applicationName, "AppA");
    IpcServiceInfoExt ext;
    ASSERT_TRUE(other.GetServiceInfoExt(ServiceKey{handle, "SvcA"}, ext));
    EXPECT_EQ(ext.serviceProviderName, "ProvA");
    std::uint16_t found = 0;
    ASSERT_TRUE(other.GetServiceProviderHandle("ProvA", "AppA", found));
    EXPECT_EQ(found, handle);
    EXPECT_FALSE(other.GetServiceInfo(ServiceKey5{"ProvA", "Missing"}, info));
    // Taken while its owner lives.
    EXPECT_FALSE(other.RegisterService(ServiceKey5{"ProvA", "SvcA"}, "Intruder"));

    // The main process calls its broker directly and meets the same registry.
    IpcRemotingBrokerProxy local;
    local.SetLocalBroker(server->GetIpcBroker());
    ASSERT_TRUE(local.GetServiceInfo(ServiceKey5{"ProvA", "SvcA"}, info));
    EXPECT_TRUE(local.RegisterService(ServiceKey5{"ProvM", "SvcM"}, app));
    ASSERT_TRUE(other.GetServiceInfo(ServiceKey5{"ProvM", "SvcM"}, info));
    EXPECT_EQ(info.applicationName, app);

    // The broker commands are answered on every listener of the main process:
    // its loopback TCP port and its own IPC address.
    for (const Url& url : {Url("127.0.0.1", brokerPort, "tcp"), Url(app)})
    {
        SCOPED_TRACE(url.ToString());
        RemotingClient plain;
        plain.Connect(url);
        IpcGetServiceInfo5Command lookUp;
        RemotingCommandBase::SetName(lookUp.serviceProviderName, "ProvA");
        RemotingCommandBase::SetName(lookUp.serviceName, "SvcA");
        plain.ProcessCommand(lookUp);
        EXPECT_EQ(lookUp.applicationName, "AppA");
        EXPECT_EQ(lookUp.port, 4711);
    }
}

// Regression: registrations were never removed, so after a process ended its
// names stayed taken and calls were routed to a process that was gone.
TEST_F(RemotingEndToEndTest, ProcessRegistrationsGoWhenItsConnectionEnds)
{
    const std::string app = UniqueIpcName("main");
    const std::string brokerName = UniqueIpcName("broker");
    auto server = StartServer(app, 0, true, brokerName, FreeTcpPort());

    IpcRemotingBrokerProxy child(brokerName);
    child.Connect();
    ASSERT_TRUE(child.RegisterApplication("Leaving", 5000));
    std::uint16_t handle = 0;
    ASSERT_TRUE(child.RegisterServiceProvider("ProvL", "Leaving", handle));
    ASSERT_TRUE(child.RegisterService(ServiceKey5{"ProvL", "SvcL"}, "Leaving"));

    IpcRemotingBrokerProxy other(brokerName);
    other.Connect();
    IpcServiceInfo info;
    ASSERT_TRUE(other.GetServiceInfo(ServiceKey5{"ProvL", "SvcL"}, info));

    // The connection ends without a word (no Disconnect command).
    child.Close(false);
    EXPECT_TRUE(WaitUntil([&] { return !other.GetServiceInfo(ServiceKey5{"ProvL", "SvcL"}, info); }));
    std::uint16_t gone = 0;
    EXPECT_FALSE(other.GetServiceProviderHandle("ProvL", "Leaving", gone));
    // The names are free for whoever comes next.
    EXPECT_TRUE(other.RegisterApplication("Leaving", 5001));
    EXPECT_TRUE(other.RegisterService(ServiceKey5{"ProvL", "SvcL"}, "Leaving"));
}

TEST_F(RemotingEndToEndTest, BrokerProxyOfAProcessWithoutBrokerFailsCleanly)
{
    IpcRemotingBrokerProxy proxy(UniqueIpcName("nobroker"));
    EXPECT_EQ(ThrownBy([&] { proxy.Connect(); }).second.rfind(
                  "Could not connect to IPC Remoting Broker using invariant IPC address:", 0),
        0u);
    EXPECT_FALSE(proxy.IsConnected());
}

TEST_F(RemotingEndToEndTest, ClientEndPointLeavesAChannelThatKeepsEndPoints)
{
    const std::string name = UniqueIpcName("keeping");
    auto server = StartServer(name, 0);
    ServerSettings settings;
    Channel keeping(settings);
    keeping.Create(false);
    Channel* own = RemotingClient::pClientChannel.exchange(&keeping);
    {
        RemotingClient client;
        ASSERT_TRUE(client.TryConnect(Url(name)));
        EXPECT_EQ(keeping.GetRemoteEndPointSink()->GetRemoteEndPointCount(), 1u);
        client.Close(true);
        EXPECT_EQ(keeping.GetRemoteEndPointSink()->GetRemoteEndPointCount(), 0u);
        // A failed connect leaves none behind either.
        EXPECT_FALSE(client.TryConnect(Url(UniqueIpcName("nobody"))));
        EXPECT_EQ(keeping.GetRemoteEndPointSink()->GetRemoteEndPointCount(), 0u);
    }
    RemotingClient::pClientChannel.store(own);
    keeping.Close();
}
