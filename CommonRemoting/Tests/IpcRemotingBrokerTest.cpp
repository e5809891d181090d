#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/IpcRemotingBroker.hpp"
#include "CommonRemoting/IpcRemotingBrokerProxy.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>

using namespace CommonRemoting;

namespace
{
constexpr std::uint32_t ChildA = 0x1111;
constexpr std::uint32_t ChildB = 0x2222;

class IpcRemotingBrokerTest : public Kiv::System::Ve::Tests::VeTest
{
protected:
    void SetUp() override
    {
        VeTest::SetUp();
        this->broker.emplace(this->settings, nullptr);
    }
    void TearDown() override
    {
        this->broker.reset();
        VeTest::TearDown();
    }

    ServerSettings settings;
    std::optional<IpcRemotingBroker> broker;
};

using IpcRemotingBrokerProxyTest = Kiv::System::Ve::Tests::VeTest;
} // namespace

TEST_F(IpcRemotingBrokerTest, ApplicationsKeepTheirFirstPort)
{
    EXPECT_TRUE(broker->RegisterApplication("Main", -1));
    EXPECT_TRUE(broker->RegisterApplication("App", 4711, ChildA));
    EXPECT_TRUE(broker->RegisterApplication("App", 4711, ChildA));
    EXPECT_FALSE(broker->RegisterApplication("App", 4712, ChildA));
    EXPECT_TRUE(broker->RegisterApplication("Wide", 65535, ChildA));

    // The port shows through the service look-up.
    ASSERT_TRUE(broker->RegisterService(ServiceKey5{"P", "InMain"}, "Main"));
    ASSERT_TRUE(broker->RegisterService(ServiceKey5{"P", "InApp"}, "App"));
    ASSERT_TRUE(broker->RegisterService(ServiceKey5{"P", "InWide"}, "Wide"));
    IpcServiceInfo info;
    ASSERT_TRUE(broker->GetServiceInfo(ServiceKey5{"P", "InMain"}, info));
    EXPECT_EQ(info.port, IpcRemotingBroker::MainProcessLoalTcpPort);
    ASSERT_TRUE(broker->GetServiceInfo(ServiceKey5{"P", "InApp"}, info));
    EXPECT_EQ(info.port, 4711);
    ASSERT_TRUE(broker->GetServiceInfo(ServiceKey5{"P", "InWide"}, info));
    EXPECT_EQ(info.port, 65535);
}

TEST_F(IpcRemotingBrokerTest, ProviderHandlesCountFromTwo)
{
    std::uint16_t first = 0;
    std::uint16_t second = 0;
    std::uint16_t again = 0;
    EXPECT_TRUE(broker->RegisterServiceProvider("One", "App", first));
    EXPECT_TRUE(broker->RegisterServiceProvider("Two", "App", second));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 3);
    // The same pair again: the existing handle, refused.
    EXPECT_FALSE(broker->RegisterServiceProvider("One", "App", again));
    EXPECT_EQ(again, 2);
    // The same provider name of another application is another provider.
    EXPECT_TRUE(broker->RegisterServiceProvider("One", "Other", again));
    EXPECT_EQ(again, 4);

    std::uint16_t colon = 9;
    EXPECT_FALSE(broker->RegisterServiceProvider("Bad:Name", "App", colon));
    EXPECT_EQ(colon, 0);

    std::uint16_t found = 0;
    EXPECT_TRUE(broker->GetServiceProviderHandle("Two", "App", found));
    EXPECT_EQ(found, 3);
    EXPECT_FALSE(broker->GetServiceProviderHandle("Two", "Other", found));
    EXPECT_EQ(found, 0);
}

TEST_F(IpcRemotingBrokerTest, ServiceLookUps)
{
    std::uint16_t provider = 0;
    ASSERT_TRUE(broker->RegisterServiceProvider("Prov", "App", provider));
    ASSERT_TRUE(broker->RegisterService(ServiceKey5{"Prov", "Svc"}, "App"));
    // A key registered before is refused, whatever application asks.
    EXPECT_FALSE(broker->RegisterService(ServiceKey5{"Prov", "Svc"}, "App"));
    EXPECT_FALSE(broker->RegisterService(ServiceKey5{"Prov", "Svc"}, "Intruder"));

    // By names: found without the application's port (0).
    IpcServiceInfo info;
    ASSERT_TRUE(broker->GetServiceInfo(ServiceKey5{"Prov", "Svc"}, info));
    EXPECT_EQ(info.applicationName, "App");
    EXPECT_EQ(info.port, 0);
    EXPECT_FALSE(broker->GetServiceInfo(ServiceKey5{"Prov", "Other"}, info));

    // By service name: needs the application's port registration.
    IpcServiceInfo byName{"untouched", 1};
    EXPECT_FALSE(broker->GetServiceInfo(ServiceKey{provider, "Svc"}, byName));
    EXPECT_EQ(byName.applicationName, "untouched");
    ASSERT_TRUE(broker->RegisterApplication("App", 5000));
    ASSERT_TRUE(broker->GetServiceInfo(ServiceKey{0, "Svc"}, byName));
    EXPECT_EQ(byName.applicationName, "App");
    EXPECT_EQ(byName.port, 5000);
    IpcServiceInfoExt ext;
    ASSERT_TRUE(broker->GetServiceInfoExt(ServiceKey{0, "Svc"}, ext));
    EXPECT_EQ(ext.serviceProviderName, "Prov");
    EXPECT_EQ(ext.applicationName, "App");
    EXPECT_EQ(ext.port, 5000);
}

TEST_F(IpcRemotingBrokerTest, ServiceNameOfSeveralProvidersAnswersTheAskedProviderElseTheEarliest)
{
    std::uint16_t early = 0;
    std::uint16_t late = 0;
    ASSERT_TRUE(broker->RegisterApplication("A", 1));
    ASSERT_TRUE(broker->RegisterApplication("B", 2));
    ASSERT_TRUE(broker->RegisterServiceProvider("Early", "A", early));
    ASSERT_TRUE(broker->RegisterServiceProvider("Late", "B", late));
    ASSERT_TRUE(broker->RegisterService(ServiceKey5{"Early", "Same"}, "A"));
    ASSERT_TRUE(broker->RegisterService(ServiceKey5{"Late", "Same"}, "B"));
    IpcServiceInfoExt ext;
    ASSERT_TRUE(broker->GetServiceInfoExt(ServiceKey{late, "Same"}, ext));
    EXPECT_EQ(ext.serviceProviderName, "Late");
    ASSERT_TRUE(broker->GetServiceInfoExt(ServiceKey{early, "Same"}, ext));
    EXPECT_EQ(ext.serviceProviderName, "Early");
    ASSERT_TRUE(broker->GetServiceInfoExt(ServiceKey{0, "Same"}, ext));
    EXPECT_EQ(ext.serviceProviderName, "Early");
}

// Regression: registrations were never removed, so a name stayed taken and
// calls went to a process that had ended.
TEST_F(IpcRemotingBrokerTest, RegistrationsGoWithTheirConnection)
{
    std::uint16_t handleA = 0;
    std::uint16_t handleB = 0;
    std::uint16_t local = 0;
    ASSERT_TRUE(broker->RegisterApplication("AppA", 100, ChildA));
    ASSERT_TRUE(broker->RegisterServiceProvider("ProvA", "AppA", handleA, ChildA));
    ASSERT_TRUE(broker->RegisterService(ServiceKey5{"ProvA", "SvcA"}, "AppA", ChildA));
    ASSERT_TRUE(broker->RegisterApplication("AppB", 200, ChildB));
    ASSERT_TRUE(broker->RegisterServiceProvider("ProvB", "AppB", handleB, ChildB));
    ASSERT_TRUE(broker->RegisterService(ServiceKey5{"ProvB", "SvcB"}, "AppB", ChildB));
    ASSERT_TRUE(broker->RegisterServiceProvider("ProvM", "Main", local));
    // Another connection cannot take A's key while A lives.
    EXPECT_FALSE(broker->RegisterService(ServiceKey5{"ProvA", "SvcA"}, "AppB", ChildB));

    broker->RemoveRegistrations(ChildA);
    IpcServiceInfo info;
    std::uint16_t found = 0;
    EXPECT_FALSE(broker->GetServiceInfo(ServiceKey5{"ProvA", "SvcA"}, info));
    EXPECT_FALSE(broker->GetServiceProviderHandle("ProvA", "AppA", found));
    EXPECT_TRUE(broker->GetServiceInfo(ServiceKey5{"ProvB", "SvcB"}, info));
    EXPECT_TRUE(broker->GetServiceProviderHandle("ProvM", "Main", found));
    // The names are free again; the application may come back with another port.
    EXPECT_TRUE(broker->RegisterApplication("AppA", 101, ChildB));
    EXPECT_TRUE(broker->RegisterService(ServiceKey5{"ProvA", "SvcA"}, "AppA", ChildB));

    // Direct registrations belong to no connection.
    broker->RemoveRegistrations(IpcRemotingBroker::LocalOwner);
    EXPECT_TRUE(broker->GetServiceProviderHandle("ProvM", "Main", found));
}

TEST_F(IpcRemotingBrokerTest, HandlesNeverZeroOrOneAndRunOutCleanly)
{
    std::set<std::uint16_t> seen;
    std::uint16_t handle = 0;
    for (int i = 0; i < 65534; ++i)
    {
        ASSERT_TRUE(broker->RegisterServiceProvider("P" + std::to_string(i), "App", handle, ChildA)) << i;
        ASSERT_GE(handle, 2) << i;
        seen.insert(handle);
    }
    EXPECT_EQ(seen.size(), 65534u);
    handle = 7;
    EXPECT_FALSE(broker->RegisterServiceProvider("OneTooMany", "App", handle, ChildB));
    EXPECT_EQ(handle, 0);
    // Handles of a connection that ended are free again; 0 and 1 still are not handed out.
    broker->RemoveRegistrations(ChildA);
    ASSERT_TRUE(broker->RegisterServiceProvider("Next", "App", handle, ChildB));
    EXPECT_GE(handle, 2);
}

TEST_F(IpcRemotingBrokerProxyTest, MainProcessCallsTheBrokerDirectly)
{
    ServerSettings settings;
    IpcRemotingBroker broker(settings, nullptr);
    IpcRemotingBrokerProxy proxy;
    proxy.SetLocalBroker(&broker);
    EXPECT_TRUE(proxy.IsConnected());
    proxy.Connect();
    EXPECT_EQ(proxy.GetSession(), nullptr);

    EXPECT_TRUE(proxy.RegisterApplication("Main", -1));
    std::uint16_t first = 0;
    std::uint16_t second = 0;
    EXPECT_TRUE(proxy.RegisterServiceProvider("Prov", "Main", first));
    // The broker refuses the known pair, the proxy answers its handle.
    EXPECT_TRUE(proxy.RegisterServiceProvider("Prov", "Main", second));
    EXPECT_EQ(first, second);
    EXPECT_TRUE(proxy.RegisterService(ServiceKey5{"Prov", "Svc"}, "Main"));
    IpcServiceInfoExt ext;
    ASSERT_TRUE(proxy.GetServiceInfoExt(ServiceKey{first, "Svc"}, ext));
    EXPECT_EQ(ext.applicationName, "Main");
    EXPECT_EQ(ext.port, IpcRemotingBroker::MainProcessLoalTcpPort);
    std::uint16_t unknown = 5;
    EXPECT_FALSE(proxy.GetServiceProviderHandle("Nope", "Main", unknown));
    EXPECT_EQ(unknown, 0);
    // Names that do not fit the commands' fields are refused on either path.
    EXPECT_FALSE(proxy.RegisterApplication(std::string(128, 'x'), 1));
}

TEST_F(IpcRemotingBrokerProxyTest, UnconnectedProxyThrows)
{
    IpcRemotingBrokerProxy proxy;
    EXPECT_FALSE(proxy.IsConnected());
    auto messageOf = [](const std::function<void()>& action) {
        try
        {
            action();
        }
        catch (const CommonRemotingException& exception)
        {
            return exception.GetMessage();
        }
        return std::string("no exception");
    };
    std::uint16_t handle = 0;
    IpcServiceInfo info;
    IpcServiceInfoExt ext;
    EXPECT_EQ(messageOf([&] { proxy.RegisterApplication("A", 1); }), "RemotingBrokerProxy is not connected yet");
    EXPECT_EQ(messageOf([&] { proxy.RegisterServiceProvider("P", "A", handle); }),
        "[IpcRemotingBrokerProxy] is not connected yet");
    EXPECT_EQ(messageOf([&] { proxy.RegisterService(ServiceKey5{"P", "S"}, "A"); }),
        "RemotingBrokerProxy is not connected yet");
    EXPECT_EQ(messageOf([&] { proxy.GetServiceProviderHandle("P", "A", handle); }),
        "RemotingBrokerProxy is not connected yet");
    EXPECT_EQ(messageOf([&] { proxy.GetServiceInfo(ServiceKey5{"P", "S"}, info); }),
        "RemotingBrokerProxy is not connected yet");
    EXPECT_EQ(messageOf([&] { proxy.GetServiceInfo(ServiceKey{2, "S"}, info); }),
        "RemotingBrokerProxy is not connected yet");
    EXPECT_EQ(messageOf([&] { proxy.GetServiceInfoExt(ServiceKey{2, "S"}, ext); }),
        "RemotingBrokerProxy is not connected yet");
}
