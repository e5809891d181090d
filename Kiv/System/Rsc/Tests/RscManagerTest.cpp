// The RSC manager of a process: what it listens on, how its settings and its
// failures reach the process, and what remains after it. Every manager here
// uses a broker of its own (see RscManagerTestSupport), never the system's.
#include "CommonRemoting/IpcRemotingBroker.hpp"
#include "CommonRemoting/IpcRemotingServer.hpp"
#include "CommonRemoting/RemotingClient.hpp"
#include "CommonRemoting/Tests/RemotingClientTestSupport.hpp"
#include "CommonRemoting/Url.hpp"
#include "Kiv/AppDomain.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Rsc/Internal/RscComponent.hpp"
#include "Kiv/System/Rsc/Internal/RscServiceManager.hpp"
#include "Kiv/System/Rsc/RscManager.hpp"
#include "Kiv/System/Rsc/ServiceManager.hpp"
#include "Kiv/System/Rsc/Services/IRscServiceFactory.hpp"
#include "Kiv/System/Rsc/Services/RscException.hpp"
#include "Kiv/System/Rsc/Tests/RscManagerTestSupport.hpp"
#include "Kiv/System/Rsc/Tests/RscTestProcess/RscTestPeerServiceFactory.hpp"
#include "Kiv/System/Rsc/Tests/RscTestProcess/RscTestPeerServiceProxyFactory.hpp"
#include "Kiv/System/Rsc/Tests/RscTestProcess/RscTestServiceFactory.hpp"
#include "Kiv/System/Rsc/Tests/RscTestProcess/RscTestServiceProxyFactory.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Kiv::System::Rsc;
using namespace Kiv::System::Rsc::Tests;
using namespace Kiv::System::Rsc::Tests::RscTestProcess;
using Kiv::String;
using Kiv::System::Commons::Tests::MessageOf;

namespace
{

const char* const ServiceManagerMissing =
    "AppDomain Singleton instance of type 'Kiv::System::Rsc::Internal::RscServiceManager' was not created yet!";

bool CanConnect(const std::string& url)
{
    // A manager whose construction failed may have made no channel yet.
    CommonRemoting::Tests::EnsureClientChannel();
    CommonRemoting::RemotingClient client;
    const bool connected = client.TryConnect(CommonRemoting::Url::Parse(url.c_str()));
    client.Close(true);
    return connected;
}

std::shared_ptr<IRscTestService> LookUpTestService()
{
    return ServiceManager::GetService<IRscTestService, RscTestServiceProxyFactory>();
}

const char* TestServiceName()
{
    return RscTestServiceProxyFactory::GetInstance().GetServiceName();
}

const char* PeerServiceName()
{
    return RscTestPeerServiceProxyFactory::GetInstance().GetServiceName();
}

// A factory of the peer service whose stub creation (the server's side of a
// look-up by another process) waits until the test lets it go, and which
// records whether it was destroyed while that creation ran.
class HeldFactory : public Services::IRscServiceFactory
{
public:
    static inline std::atomic<bool> entered{false};
    static inline std::atomic<bool> released{false};
    static inline std::atomic<bool> inCall{false};
    static inline std::atomic<bool> destroyedDuringCall{false};

    ~HeldFactory() override
    {
        if (inCall.load())
        {
            destroyedDuringCall.store(true);
        }
    }

    bool IsAuthorizationRequired() const override { return false; }
    const char* GetName() const override { return "Kiv"; }
    Services::IRscService* CreateServiceImpl(const char* providerName, Services::IRscAuthorizator* authorizator) override
    {
        return RscTestPeerServiceFactory::GetInstance().CreateServiceImpl(providerName, authorizator);
    }
    // Touches nothing of the object after the wait: it may be gone by then.
    Services::IRscServiceStub* CreateServiceStub(const char* providerName, Services::IRscAuthorizator* authorizator) override
    {
        inCall.store(true);
        entered.store(true);
        while (!released.load())
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        inCall.store(false);
        return RscTestPeerServiceFactory::GetInstance().CreateServiceStub(providerName, authorizator);
    }
};

class RscManagerTest : public RscManagerTestBase
{
protected:
    // Where the broker of the main process says a service lives.
    static CommonRemoting::IpcServiceInfo WhereIs(const char* serviceName)
    {
        CommonRemoting::IpcServiceInfo info;
        CommonRemoting::IpcRemotingBroker* broker = RscManager::GetInstance().GetRemotingServer()->GetIpcBroker();
        EXPECT_NE(broker, nullptr);
        if (broker != nullptr)
        {
            EXPECT_TRUE(broker->GetServiceInfo(CommonRemoting::ServiceKey5{"Kiv", serviceName}, info)) << serviceName;
        }
        return info;
    }

    // Nothing of a manager whose construction failed is left.
    static void ExpectNothingLeft()
    {
        EXPECT_FALSE(RscManager::IsCreated());
        EXPECT_FALSE(Internal::RscServiceManager::IsCreated());
    }
};

} // namespace

TEST_F(RscManagerTest, MainProcessWithAPortListensOnItsNameAndPortAndHostsTheBroker)
{
    const std::string name = UniqueRscName("main");
    const int port = CommonRemoting::Tests::FreeLoopbackPort();
    RscManager& manager = RscManager::CreateInstance(String(name), port, this->settingsPath, true);

    CommonRemoting::IpcRemotingServer* server = manager.GetRemotingServer();
    ASSERT_NE(server->GetIpcBroker(), nullptr);
    EXPECT_EQ(server->GetIpcBroker()->GetInvariantIpcAddress(), this->brokerAddress);
    EXPECT_EQ(server->GetIpcBroker()->GetInvariantTcpPort(), this->brokerPort);
    for (const std::string& url : {"ipc://" + name, "tcp://127.0.0.1:" + std::to_string(port),
             "ipc://" + this->brokerAddress, "tcp://127.0.0.1:" + std::to_string(this->brokerPort)})
    {
        EXPECT_TRUE(CanConnect(url)) << url;
    }
    EXPECT_EQ(manager.GetServerSettings()->maxConnections, server->GetSettings().maxConnections);

    // The application is registered with its port: the broker answers it for its services.
    ServiceManager::PublishService("Kiv", TestServiceName(), RscTestServiceFactory::GetInstance());
    const CommonRemoting::IpcServiceInfo info = WhereIs(TestServiceName());
    EXPECT_EQ(info.applicationName, name);
    EXPECT_EQ(info.port, port);
}

TEST_F(RscManagerTest, ChildWithPortZeroListensOnlyOnItsNameAndRegistersNoApplication)
{
    RscManager::CreateInstance(String(UniqueRscName("main")), 0, this->settingsPath, true);

    const std::string childName = UniqueRscName("child");
    Internal::RscComponent child(String(childName), 0, false);
    child.LoadSettings(this->settingsPath);
    child.Setup();
    EXPECT_EQ(child.GetRemotingServer().GetIpcBroker(), nullptr);
    EXPECT_EQ(child.GetRemotingServer().GetLocalTcpSettings().port, 0);
    EXPECT_TRUE(CanConnect("ipc://" + childName));
    {
        // The child's service manager found the broker of this test through the settings.
        Internal::RscServiceManager childServices(String(childName), 0, &child.GetRemotingServer());
        childServices.PublishService("Kiv", PeerServiceName(), RscTestPeerServiceFactory::GetInstance());
        const CommonRemoting::IpcServiceInfo info = WhereIs(PeerServiceName());
        EXPECT_EQ(info.applicationName, childName);
        EXPECT_EQ(info.port, 0) << "the child registered an application port";
        // The broker knows no port of the child (not even 0): it takes a new one.
        EXPECT_TRUE(RscManager::GetInstance().GetRemotingServer()->GetIpcBroker()->RegisterApplication(childName, 5));

        // The main process reaches the child's service over the child's IPC address.
        const auto peer = ServiceManager::GetService<IRscTestPeerService, RscTestPeerServiceProxyFactory>();
        EXPECT_EQ(peer->Negate(5), -5);
        EXPECT_EQ(peer->WhoAmI(), "peer");
        Internal::RscServiceManager::GetInstance().CloseAllClients(true);
    }
}

TEST_F(RscManagerTest, EmptySettingsPathKeepsTheDefaultsSilentlyAndAMissingFileWithAWarning)
{
    Internal::RscComponent component(String(UniqueRscName("settings")), 0, false);
    component.LoadSettings(String(""));
    EXPECT_TRUE(this->recorder->GetMessages().empty());

    const String missing((this->folder / "missing" / "Rsc.settings").string());
    component.LoadSettings(missing);
    EXPECT_TRUE(this->WasLogged(
        "Could not load Rsc settings file '" + missing.GetStdString() + "'. Using default settings for Rsc."));
    EXPECT_EQ(this->recorder->GetMessages().size(), 1u);

    const auto& settings = component.GetConfiguration().GetRscSettings();
    EXPECT_EQ(settings.GetBrokerIpcAddress(), "*");
    EXPECT_EQ(settings.GetBrokerTcpPort(), 41120);
    EXPECT_EQ(settings.GetIpcSettings().connectionsBacklog, 5);
    EXPECT_EQ(settings.GetServerSettings().streamSettings.sendTimeout, 5000);
}

TEST_F(RscManagerTest, MalformedSettingsFailTheConstructionAndLeaveNothing)
{
    const String path = this->WriteFile("Bad.settings",
        RscSettingsText(this->brokerAddress, this->brokerPort, "<IpcServerSettings maxConnections=\"-1\"/>"));
    const std::string name = UniqueRscName("bad");
    try
    {
        RscManager::CreateInstance(String(name), 0, path, true);
        ADD_FAILURE() << "no exception";
    }
    catch (const Kiv::System::Commons::InvalidConfigException& e)
    {
        ASSERT_NE(e.GetInnerException(), nullptr);
        EXPECT_EQ(e.GetInnerException()->GetMessage(), "Cast of attribute maxConnections to unsigned int failed value: -1");
    }
    ExpectNothingLeft();
    EXPECT_FALSE(CanConnect("ipc://" + name));
}

TEST_F(RscManagerTest, FailedSetUpsLeaveNothingRunning)
{
    // A main process of this test's broker, without a manager: its name and
    // its broker's addresses are taken.
    const std::string taken = UniqueRscName("taken");
    Internal::RscComponent holder(String(taken), 0, true);
    holder.LoadSettings(this->settingsPath);
    holder.Setup();
    const String nowhere = this->WriteFile("Nowhere.settings", RscSettingsText(UniqueRscName("nobroker"), 1));

    struct Case
    {
        std::string name;
        String settings;
        bool mainProcess;
        std::string message;
    };
    const std::vector<Case> cases = {
        // The transport takes names of at most 128 characters.
        {std::string(129, 'n'), this->settingsPath, false, "Could not setup remoting server"},
        {taken, nowhere, false, "Could not start remoting server"},
        // The broker of a second main process cannot listen.
        {UniqueRscName("second"), this->settingsPath, true, "Could not start remoting server"},
        // A child whose broker does not run.
        {UniqueRscName("orphan"), nowhere, false, "Could not connect to IPC Remoting Broker using invariant IPC address:"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        const std::string message =
            MessageOf([&] { RscManager::CreateInstance(String(c.name), 0, c.settings, c.mainProcess); });
        EXPECT_EQ(message.substr(0, c.message.size()), c.message) << message;
        ExpectNothingLeft();
        if (c.name != taken && c.name.size() <= 128)
        {
            // The server of the failed manager is closed: its name is free.
            EXPECT_FALSE(CanConnect("ipc://" + c.name));
        }
    }
    EXPECT_TRUE(CanConnect("ipc://" + taken));
    EXPECT_TRUE(CanConnect("ipc://" + this->brokerAddress));
}

TEST_F(RscManagerTest, ChildWithoutBrokerRaisesRscException)
{
    const String nowhere = this->WriteFile("Nowhere.settings", RscSettingsText(UniqueRscName("nobroker"), 1));
    EXPECT_THROW(RscManager::CreateInstance(String(UniqueRscName("orphan")), 0, nowhere, false),
        Kiv::System::Rsc::Services::RscException);
    ExpectNothingLeft();
}

TEST_F(RscManagerTest, SecondCreateInstanceFailsAndLeavesTheFirstUntouched)
{
    RscManager& first = RscManager::CreateInstance(String(UniqueRscName("first")), 0, this->settingsPath, true);
    ServiceManager::PublishService("Kiv", TestServiceName(), RscTestServiceFactory::GetInstance());
    const std::string secondName = UniqueRscName("second");

    EXPECT_EQ(MessageOf([&] { RscManager::CreateInstance(String(secondName), 0, this->settingsPath, true); }),
        "AppDomain Singleton instance of type 'Kiv::System::Rsc::RscManager' was created yet!");
    EXPECT_EQ(&RscManager::GetInstance(), &first);
    // Refused before anything was made: no server of the second name.
    EXPECT_FALSE(CanConnect("ipc://" + secondName));
    EXPECT_EQ(LookUpTestService()->Add(1, 2), 3);
}

TEST_F(RscManagerTest, AfterDisposalTheServiceManagerFailsWithTheSingletonMessage)
{
    const std::string name = UniqueRscName("gone");
    RscManager::CreateInstance(String(name), 0, this->settingsPath, true);
    ServiceManager::PublishService("Kiv", TestServiceName(), RscTestServiceFactory::GetInstance());
    RscManager::DisposeInstance();

    EXPECT_FALSE(RscManager::IsCreated());
    EXPECT_EQ(MessageOf([] { LookUpTestService(); }),
        ServiceManagerMissing);
    EXPECT_EQ(MessageOf([] {
        ServiceManager::PublishService("Kiv", PeerServiceName(), RscTestPeerServiceFactory::GetInstance());
    }),
        ServiceManagerMissing);
    EXPECT_FALSE(CanConnect("ipc://" + name));
    EXPECT_FALSE(CanConnect("ipc://" + this->brokerAddress));
}

TEST_F(RscManagerTest, AssignAppDomainTakesTheClientChannelOfTheDomainsManagerOnly)
{
    RscManager& manager = RscManager::CreateInstance(String(UniqueRscName("assign")), 0, this->settingsPath, true);
    CommonRemoting::Channel* const channel = manager.GetClientChannel();
    ASSERT_NE(channel, nullptr);
    CommonRemoting::Channel* const before = CommonRemoting::RemotingClient::pClientChannel.exchange(nullptr);

    Kiv::AppDomain other;
    RscManager::AssignAppDomain(other);
    EXPECT_EQ(CommonRemoting::RemotingClient::pClientChannel.load(), nullptr);
    RscManager::AssignAppDomain(Kiv::Singleton<Kiv::AppDomain>::GetInstance());
    EXPECT_EQ(CommonRemoting::RemotingClient::pClientChannel.load(), channel);

    CommonRemoting::RemotingClient::pClientChannel.store(before);
}

// Pins the order of the tear-down: the server stops, and waits for the calls
// it serves, before the service manager and the factories it owns go.
TEST_F(RscManagerTest, DisposalWaitsForServedCallsBeforeTheServiceManagerGoes)
{
    HeldFactory::entered.store(false);
    HeldFactory::released.store(false);
    HeldFactory::destroyedDuringCall.store(false);
    const std::string name = UniqueRscName("served");
    RscManager::CreateInstance(String(name), 0, this->settingsPath, true);
    ServiceManager::PublishComponentService("Kiv", PeerServiceName(), new HeldFactory());

    std::thread caller([&] {
        try
        {
            CommonRemoting::RemotingClient client;
            client.Connect(CommonRemoting::Url(name));
            std::uint16_t provider = 0;
            std::uint16_t service = 0;
            client.GetServiceHandles("Kiv", PeerServiceName(), provider, service);
        }
        catch (...)
        {
            // The server may end the connection while it stops.
        }
    });
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!HeldFactory::entered.load() && std::chrono::steady_clock::now() < limit)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!HeldFactory::entered.load())
    {
        HeldFactory::released.store(true);
        caller.join();
        FAIL() << "the look-up never reached the factory";
    }
    std::thread releaser([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        HeldFactory::released.store(true);
    });
    RscManager::DisposeInstance();
    releaser.join();
    caller.join();
    EXPECT_FALSE(HeldFactory::destroyedDuringCall.load());
}
