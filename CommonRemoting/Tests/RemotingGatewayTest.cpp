#include "CommonRemoting/AuthorizationSink.hpp"
#include "CommonRemoting/CCommonRemotingTestService.hpp"
#include "CommonRemoting/CDataMarshallingTestService.hpp"
#include "CommonRemoting/CTestServiceProvider.hpp"
#include "CommonRemoting/ChannelInfo.hpp"
#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/IAuthorizator.hpp"
#include "CommonRemoting/IRemoteListener.hpp"
#include "CommonRemoting/IpcForwardingSink.hpp"
#include "CommonRemoting/IpcRemotingBrokerProxy.hpp"
#include "CommonRemoting/IpcRemotingServer.hpp"
#include "CommonRemoting/RemotingClientContext.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingGateway.hpp"
#include "CommonRemoting/RemotingGatewayServer.hpp"
#include "CommonRemoting/RscType.hpp"
#include "CommonRemoting/Tests/RemotingClientTestSupport.hpp"
#include "CommonRemoting/Tests/RemotingLogTestBase.hpp"
#include "CommonRemoting/Tests/ServerSideTestSupport.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace CommonRemoting;
using namespace CommonRemoting::Tests;

namespace
{
const char* const Marshalling = CDataMarshallingTestService::ServiceName;
const char* const Common = CCommonRemotingTestService::ServiceName;

// Says no to the services on its list and remembers what it was asked.
class ListAuthorizator : public IAuthorizator
{
public:
    struct Call
    {
        std::string provider;
        std::string service;
        int method;
    };

    bool IsServiceCallAllowed(std::uint32_t, const char* providerName, const char* serviceName, int methodNumber) override
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        this->calls.push_back(Call{providerName, serviceName, methodNumber});
        for (const std::string& refused : this->refusedServices)
        {
            if (refused == serviceName)
            {
                return false;
            }
        }
        return true;
    }
    void ProlongSessions(SecuritySessionContext*) override {}
    void CloseSessions(SecuritySessionContext*) override {}

    std::vector<Call> Calls()
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        return this->calls;
    }

    std::vector<std::string> refusedServices;

private:
    std::mutex mutex;
    std::vector<Call> calls;
};

// The gateway server with its listeners' channel information in view.
class InspectableGatewayServer : public RemotingGatewayServer
{
public:
    using RemotingGatewayServer::RemotingGatewayServer;

    std::vector<ChannelInfo> Channels()
    {
        std::vector<ChannelInfo> channels;
        for (const auto& listener : this->listeners)
        {
            channels.push_back(listener->GetChannelInfo());
        }
        return channels;
    }
};

// Calls through the gateway use tagged Int32 methods (InvokeInt32): the request
// of InvokeAbortRequest carries untagged values, which a relay by tags cannot follow.
constexpr std::uint16_t UnknownMethod = 999;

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

// Another process's server (here: one of this process) with the test provider
// registered at its IPC broker, and a gateway on a loopback TCP port that
// finds it through a broker proxy.
class RemotingGatewayTest : public RemotingLogTestBase
{
protected:
    void SetUp() override
    {
        RemotingLogTestBase::SetUp();
        EnsureClientChannel();
        this->hostName = UniqueIpcName("gwhost");
        this->brokerName = UniqueIpcName("gwbroker");
        this->host = std::make_unique<IpcRemotingServer>(this->hostName.c_str(), 0, true);
        this->host->SetInvariantAddresses(this->brokerName, FreeTcpPort());
        ASSERT_TRUE(this->host->Setup(ServerSettings(), IpcSettings("", 5, 0)));
        this->hostProvider = this->host->GetOwnServiceBroker().AddServiceProvider(new CTestServiceProvider());
        IpcRemotingBroker* broker = this->host->GetIpcBroker();
        ASSERT_NE(broker, nullptr);
        ASSERT_TRUE(broker->RegisterApplication(this->hostName, 0));
        broker->RegisterServiceProvider("Test", this->hostName, this->registeredProvider);
        ASSERT_TRUE(broker->RegisterService(ServiceKey5{"Test", Marshalling}, this->hostName));
        ASSERT_TRUE(broker->RegisterService(ServiceKey5{"Test", Common}, this->hostName));
        ASSERT_TRUE(this->host->Start());
        this->proxy = std::make_unique<IpcRemotingBrokerProxy>(this->brokerName);
        this->proxy->Connect();
        this->baseHostConnections = this->host->GetConnectionCount();
    }

    void TearDown() override
    {
        this->gateway.reset();
        this->proxy.reset();
        this->host.reset();
        RemotingLogTestBase::TearDown();
    }

    void StartGateway(bool authorize)
    {
        ServerSettings settings;
        settings.authorize = authorize;
        settings.authorizator = authorize ? &this->authorizator : nullptr;
        this->gateway = std::make_unique<RemotingGateway>("TestGateway");
        this->gateway->Setup(settings, nullptr, this->proxy.get(), nullptr);
        this->port = FreeTcpPort();
        this->gateway->AddTcpChannel(TcpSettings(this->port, IpAddress::Parse("127.0.0.1"), 5, true, false, 0), 1);
        this->gateway->Start();
        ASSERT_TRUE(this->gateway->IsStarted());
    }

    void ConnectClient(RemotingClient& client) { client.Connect(Url("127.0.0.1", this->port, "tcp")); }

    IpcForwardingSink& Forwarding() { return *this->gateway->GetServer().GetForwardingSink(); }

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

    std::string hostName;
    std::string brokerName;
    std::unique_ptr<IpcRemotingServer> host;
    std::unique_ptr<IpcRemotingBrokerProxy> proxy;
    std::unique_ptr<RemotingGateway> gateway;
    ListAuthorizator authorizator;
    std::uint16_t hostProvider = 0;
    std::uint16_t registeredProvider = 0;
    std::uint32_t baseHostConnections = 0;
    std::int32_t port = 0;
};
} // namespace

TEST_F(RemotingGatewayTest, ServiceOfAnotherProcessIsResolvedAndInvokedThroughTheGateway)
{
    StartGateway(false);
    RemotingClient client;
    ConnectClient(client);

    std::uint16_t provider = 0;
    std::uint16_t marshalling = 0;
    client.GetServiceHandles("Test", Marshalling, provider, marshalling);
    // The hosting process's handles, which the client uses from now on.
    EXPECT_EQ(provider, this->hostProvider);
    EXPECT_NE(marshalling, 0);
    InvocationResult doubled = InvokeSimpleArgument(client, provider, marshalling, 21);
    EXPECT_TRUE(doubled.answered);
    EXPECT_EQ(doubled.code, 0);
    EXPECT_EQ(doubled.value, 42u);

    // By provider handle; an error answer of the hosting process reaches the client and the connection goes on.
    const std::uint16_t common = client.GetServiceHandle(provider, Common);
    EXPECT_NE(common, 0);
    InvocationResult refused = InvokeInt32(client, provider, common, UnknownMethod, 1);
    EXPECT_TRUE(refused.answered);
    EXPECT_EQ(refused.code, RemotingErrorCode::UnknownMethod);
    EXPECT_EQ(InvokeSimpleArgument(client, provider, marshalling, 5).value, 10u);

    // Names nobody registered answer 0.
    std::uint16_t unknownProvider = 0;
    std::uint16_t unknown = 0;
    client.GetServiceHandles("Test", "NoSuchService", unknownProvider, unknown);
    EXPECT_EQ(unknown, 0);
    EXPECT_TRUE(client.IsConnected());

    // A second outside session has its own connection to the hosting process.
    RemotingClient second;
    ConnectClient(second);
    std::uint16_t secondProvider = 0;
    std::uint16_t secondMarshalling = 0;
    second.GetServiceHandles("Test", Marshalling, secondProvider, secondMarshalling);
    EXPECT_EQ(InvokeSimpleArgument(second, secondProvider, secondMarshalling, 1).value, 2u);
    EXPECT_EQ(Forwarding().GetEndPointCount(), 2u);
    EXPECT_TRUE(WaitUntil([&] { return this->host->GetConnectionCount() == this->baseHostConnections + 2; }));

    // The forwarding state, with its connections to the hosting process, goes with each outside session.
    client.Close(true);
    second.Close(true);
    EXPECT_TRUE(WaitUntil([&] { return Forwarding().GetEndPointCount() == 0; }));
    EXPECT_TRUE(WaitUntil([&] { return this->host->GetConnectionCount() == this->baseHostConnections; }));
}

// Regression: the gateway asked the broker for providers of an application
// named "MainProcess" only, so a provider that any other process registered
// was not found. Providers are found by name whatever process registered them.
TEST_F(RemotingGatewayTest, ProviderOfAnyProcessIsFoundByName)
{
    StartGateway(false);
    RemotingClient client;
    ConnectClient(client);
    const std::uint16_t provider = client.GetServiceProviderHandle("Test");
    EXPECT_NE(provider, 0);
    EXPECT_EQ(provider, this->registeredProvider);
    const std::uint16_t marshalling = client.GetServiceHandle(provider, Marshalling);
    ASSERT_NE(marshalling, 0);
    EXPECT_EQ(InvokeSimpleArgument(client, this->hostProvider, marshalling, 4).value, 8u);
    EXPECT_EQ(client.GetServiceProviderHandle("NoSuchProvider"), 0);
    EXPECT_TRUE(client.IsConnected());
}

TEST_F(RemotingGatewayTest, InvocationOfHandlesNeverResolvedEndsTheConnection)
{
    StartGateway(false);
    RemotingClient client;
    ConnectClient(client);
    InvocationResult result = InvokeSimpleArgument(client, this->hostProvider, 1, 3);
    EXPECT_FALSE(result.answered);
    EXPECT_TRUE(WaitUntil([&] { return this->gateway->GetServer().GetConnectionCount() == 0; }));
}

TEST_F(RemotingGatewayTest, ServiceOfADeadProcessAnswersZeroAndLeavesNoConnection)
{
    ASSERT_TRUE(this->host->GetIpcBroker()->RegisterService(ServiceKey5{"Test", "Gone"}, "kiv-test-no-such-process"));
    StartGateway(false);
    RemotingClient client;
    ConnectClient(client);
    std::uint16_t provider = 0;
    std::uint16_t service = 0;
    client.GetServiceHandles("Test", "Gone", provider, service);
    EXPECT_EQ(service, 0);
    EXPECT_TRUE(HasMessage("Service 'Gone' requested but hosting process 'kiv-test-no-such-process' is not alive"));
    EXPECT_EQ(Forwarding().GetEndPointCount(), 1u);
    EXPECT_TRUE(client.IsConnected());
}

// Regression: forwarded invocations passed the gateway unchecked, and the
// authorizator could not tell which service a forwarded call was for.
TEST_F(RemotingGatewayTest, AuthorizatorJudgesForwardedCallsByServiceName)
{
    this->authorizator.refusedServices = {Marshalling};
    StartGateway(true);
    ASSERT_NE(this->gateway->GetServer().GetAuthorizationSink(), nullptr);
    EXPECT_EQ(this->gateway->GetServer().GetAuthorizationSink()->GetAuthorizator(), &this->authorizator);

    RemotingClient client;
    ConnectClient(client);
    std::uint16_t provider = 0;
    std::uint16_t marshalling = 0;
    client.GetServiceHandles("Test", Marshalling, provider, marshalling);
    ASSERT_NE(marshalling, 0);
    const std::uint16_t common = client.GetServiceHandle(provider, Common);
    ASSERT_NE(common, 0);

    InvocationResult refused = InvokeSimpleArgument(client, provider, marshalling, 21);
    EXPECT_EQ(refused.code, RemotingErrorCode::NotAuthorized);
    EXPECT_NE(refused.value, 42u);
    // Allowed: the hosting process answers, on the same connection.
    InvocationResult allowed = InvokeInt32(client, provider, common, UnknownMethod, 1);
    EXPECT_TRUE(allowed.answered);
    EXPECT_EQ(allowed.code, RemotingErrorCode::UnknownMethod);

    const auto calls = this->authorizator.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].provider, "Test");
    EXPECT_EQ(calls[0].service, Marshalling);
    EXPECT_EQ(calls[0].method, 19);
    EXPECT_EQ(calls[1].provider, "Test");
    EXPECT_EQ(calls[1].service, Common);
    EXPECT_EQ(calls[1].method, UnknownMethod);

    this->authorizator.refusedServices.clear();
    EXPECT_EQ(InvokeSimpleArgument(client, provider, marshalling, 4).value, 8u);
}

TEST_F(RemotingGatewayTest, SetupAndChannelRefusals)
{
    ServerSettings settings;
    settings.authorize = true;
    {
        RemotingGateway refusing("NoAuthorizator");
        auto thrown = ThrownBy([&] { refusing.Setup(settings, nullptr, this->proxy.get(), nullptr); });
        EXPECT_EQ(thrown, (std::pair<std::int32_t, std::string>{0, "Authorizator not set by security settings."}));
    }
    {
        RemotingGateway open("Open");
        open.Setup(ServerSettings(), nullptr, this->proxy.get(), nullptr);
        EXPECT_EQ(open.GetServer().GetAuthorizationSink(), nullptr);
        EXPECT_EQ(open.GetServer().GetSecurityContextSink(), nullptr);
        EXPECT_NE(open.GetServer().GetForwardingSink(), nullptr);
        EXPECT_TRUE(HasMessage("serves remote clients without authorization"));
    }

    InspectableGatewayServer server("Channels");
    ASSERT_TRUE(server.Setup(ServerSettings(), nullptr, this->proxy.get(), nullptr));
    TcpSettings both(FreeTcpPort(), IpAddress::Parse("127.0.0.1"), 5, true, false, 0);
    both.interfaceName = "lo";
    EXPECT_EQ(ThrownBy([&] { server.AddListener(both, 1); }),
        (std::pair<std::int32_t, std::string>{
            0, "Invalid Tcp settings: must not specify 'IpAddress' and 'InterfaceName' simultaneously."}));

    TcpSettings plain(4711, IpAddress::Parse("127.0.0.1"), 5, true, false, 0);
    server.AddListener(plain, 3);
    TcpSettings encrypted = plain;
    encrypted.encrypted = true;
    server.AddListener(encrypted, 4);
    server.AddListener(IpcSettings(UniqueIpcName("gwipc").c_str(), 5, 0), 5);
    EXPECT_THROW(server.AddListener(IpcSettings(std::string(200, 'x').c_str(), 5, 0), 6), CommonRemotingException);
    const auto channels = server.Channels();
    ASSERT_EQ(channels.size(), 3u);
    EXPECT_EQ(channels[0].GetAddress(), "tcp://127.0.0.1:4711");
    EXPECT_EQ(channels[0].GetGatewayId(), 3);
    EXPECT_EQ(channels[1].GetAddress(), "tls://127.0.0.1:4711");
    EXPECT_TRUE(channels[1].IsEncrypted());
    EXPECT_EQ(channels[1].GetGatewayId(), 4);
    EXPECT_EQ(channels[2].GetGatewayId(), 5);
}

// Regression: the interface name of a gateway channel was never applied, so a
// listener meant for one interface listened on all of them.
TEST_F(RemotingGatewayTest, InterfaceNameBindsThatInterfaceAddressOnly)
{
    InspectableGatewayServer server("Interfaces");
    ASSERT_TRUE(server.Setup(ServerSettings(), nullptr, this->proxy.get(), nullptr));
    TcpSettings loopback(FreeTcpPort(), IpAddress(), 5, true, false, 0);
    loopback.interfaceName = "lo";
    server.AddListener(loopback, 1);
    ASSERT_EQ(server.Channels().size(), 1u);
    EXPECT_EQ(server.Channels()[0].GetAddress(), "tcp://127.0.0.1:" + std::to_string(loopback.port));

    TcpSettings missing(FreeTcpPort(), IpAddress(), 5, true, false, 0);
    missing.interfaceName = "kivnosuch0";
    auto thrown = ThrownBy([&] { server.AddListener(missing, 2); });
    EXPECT_EQ(thrown.second, "Invalid Tcp settings: interface 'kivnosuch0' has no IPv4 address.");
    EXPECT_TRUE(HasMessage("Remoting gateway cannot listen on interface 'kivnosuch0'"));
    EXPECT_EQ(server.Channels().size(), 1u);
}

// Regression: a relay that failed half-way left the connection to the hosting
// process open with part of a request (or the rest of a response) pending, so
// a later relay over it could read a stale answer. It is closed instead, and
// the next resolution connects afresh.
TEST_F(RemotingGatewayTest, FailedRelayDoesNotLeaveTheHostingConnectionOutOfStep)
{
    StartGateway(false);
    std::uint16_t provider = 0;
    std::uint16_t common = 0;
    {
        RemotingClient client;
        ConnectClient(client);
        client.GetServiceHandles("Test", Common, provider, common);
        ASSERT_NE(common, 0);
        EXPECT_TRUE(WaitUntil([&] { return this->host->GetConnectionCount() == this->baseHostConnections + 1; }));
        // Untagged values: the relay, which follows the tags, cannot carry this request.
        InvocationResult broken = InvokeAbortRequest(client, provider, common);
        EXPECT_NE(broken.code, 0);
        EXPECT_NE(broken.code, RemotingErrorCode::ClosedByTestService);
        EXPECT_TRUE(WaitUntil([&] { return this->host->GetConnectionCount() == this->baseHostConnections; }));
    }
    RemotingClient client;
    ConnectClient(client);
    std::uint16_t marshalling = 0;
    client.GetServiceHandles("Test", Marshalling, provider, marshalling);
    EXPECT_EQ(InvokeInt32(client, provider, marshalling, 19, 8).value, 16u);
}
