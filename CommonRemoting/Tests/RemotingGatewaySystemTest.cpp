// The gateway in front of a real child process: the child registers the test
// provider at this process's broker, is killed, and is started again.
#include "CommonRemoting/CDataMarshallingTestService.hpp"
#include "CommonRemoting/IpcRemotingBrokerProxy.hpp"
#include "CommonRemoting/IpcRemotingServer.hpp"
#include "CommonRemoting/RemotingClient.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingGateway.hpp"
#include "CommonRemoting/Tests/RemotingClientTestSupport.hpp"
#include "CommonRemoting/Tests/RemotingLogTestBase.hpp"
#include "CommonRemoting/Tests/ServerSideTestSupport.hpp"
#include "Kiv/System/Commons/Tests/TestProgramProcess.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace CommonRemoting;
using namespace CommonRemoting::Tests;

namespace
{
using Kiv::System::Commons::Tests::TestProgramProcess;
const char* const Marshalling = CDataMarshallingTestService::ServiceName;

class RemotingGatewaySystemTest : public RemotingLogTestBase
{
protected:
    void SetUp() override
    {
        RemotingLogTestBase::SetUp();
        EnsureClientChannel();
        this->mainName = UniqueIpcName("gwmain");
        this->brokerName = UniqueIpcName("gwbroker");
        this->childName = UniqueIpcName("gwchild");
        this->main = std::make_unique<IpcRemotingServer>(this->mainName.c_str(), 0, true);
        this->main->SetInvariantAddresses(this->brokerName, FreeTcpPort());
        ASSERT_TRUE(this->main->Setup(ServerSettings(), IpcSettings("", 5, 0)));
        ASSERT_TRUE(this->main->Start());
        this->proxy = std::make_unique<IpcRemotingBrokerProxy>(this->brokerName);
        this->proxy->Connect();
        ServerSettings settings;
        settings.authorize = false;
        this->gateway = std::make_unique<RemotingGateway>("TestGateway");
        this->gateway->Setup(settings, nullptr, this->proxy.get(), nullptr);
        this->port = FreeTcpPort();
        this->gateway->AddTcpChannel(TcpSettings(this->port, IpAddress::Parse("127.0.0.1"), 5, true, false, 0), 1);
        this->gateway->Start();
        ASSERT_TRUE(this->gateway->IsStarted());
    }

    void TearDown() override
    {
        this->child.reset();
        this->gateway.reset();
        this->proxy.reset();
        this->main.reset();
        RemotingLogTestBase::TearDown();
    }

    // Once the broker has forgotten an earlier child of the name, so that the
    // new one can register.
    bool StartChild()
    {
        if (!WaitUntil([&] {
                IpcServiceInfo info;
                return !this->main->GetIpcBroker()->GetServiceInfo(ServiceKey5{"Test", Marshalling}, info);
            }))
        {
            return false;
        }
        this->child = std::make_unique<TestProgramProcess>(
            KIV_REMOTING_TEST_SERVER, std::vector<std::string>{"--application", this->childName, "--broker", this->brokerName});
        return this->child->WaitForReady();
    }

    std::string mainName;
    std::string brokerName;
    std::string childName;
    std::unique_ptr<IpcRemotingServer> main;
    std::unique_ptr<IpcRemotingBrokerProxy> proxy;
    std::unique_ptr<RemotingGateway> gateway;
    std::unique_ptr<TestProgramProcess> child;
    std::int32_t port = 0;
};
} // namespace

// Regression: the gateway found providers only of a process named
// "MainProcess". A provider of a child is found by name; when the child dies
// the caller gets the missing-connection code, and once it is back the
// gateway serves it again.
TEST_F(RemotingGatewaySystemTest, ProviderOfAChildThatDiesAndComesBack)
{
    ASSERT_TRUE(StartChild()) << (this->child ? this->child->GetErrors() : "");
    RemotingClient client;
    client.Connect(Url("127.0.0.1", this->port, "tcp"));
    EXPECT_NE(client.GetServiceProviderHandle("Test"), 0);
    std::uint16_t provider = 0;
    std::uint16_t service = 0;
    client.GetServiceHandles("Test", Marshalling, provider, service);
    ASSERT_NE(service, 0);
    EXPECT_EQ(InvokeSimpleArgument(client, provider, service, 21).value, 42u);

    this->child.reset(); // SIGKILL
    const InvocationResult missing = InvokeSimpleArgument(client, provider, service, 1);
    EXPECT_TRUE(missing.answered);
    EXPECT_EQ(missing.code, RemotingErrorCode::ServiceConnectionMissing);

    ASSERT_TRUE(StartChild()) << (this->child ? this->child->GetErrors() : "");
    RemotingClient again;
    again.Connect(Url("127.0.0.1", this->port, "tcp"));
    EXPECT_NE(again.GetServiceProviderHandle("Test"), 0);
    again.GetServiceHandles("Test", Marshalling, provider, service);
    ASSERT_NE(service, 0);
    EXPECT_EQ(InvokeSimpleArgument(again, provider, service, 5).value, 10u);
    EXPECT_EQ(this->child->Terminate(), "exit 0");
}
