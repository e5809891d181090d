#include "Kiv/System/Acf/Tests/AcfTestSupport.hpp"

#include "Kiv/System/Acf/Internal/ApplicationShutdownState.hpp"
#include "Kiv/System/Acf/Internal/Pm/ProcessManager.hpp"
#include "Kiv/System/Acf/Services/Internal/ComponentProperties.hpp"
#include "Kiv/System/Acf/Services/Internal/ProcessManagerServiceFactory.hpp"
#include "Kiv/System/Acf/Services/Internal/ProcessManagerServiceImpl.hpp"
#include "Kiv/System/Acf/Services/Internal/ProcessManagerServiceProxyFactory.hpp"
#include "Kiv/System/Acf/Services/Internal/ProcessManagerServiceStub.hpp"
#include "Kiv/System/Commons/Environment.hpp"
#include "Kiv/System/Rsc/Services/RscCodec.hpp"
#include "Kiv/System/Commons/NotAuthorizedException.hpp"
#include "Kiv/System/Rsc/Tests/RscWireTestSupport.hpp"
#include "Kiv/System/Rsc/Tests/ServedRequest.hpp"

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::System::Acf::Services::Internal::Tests
{
namespace
{

using Acf::Internal::ApplicationShutdownState;
using Acf::Internal::Pm::ProcessManager;
using Acf::Tests::MessageOf;
using Rsc::Services::RscVariant;
using Rsc::Services::Tests::Bytes;
using Rsc::Services::Tests::Encode;
using Rsc::Services::Tests::WireReader;
using Rsc::Services::Tests::WireSettings;

TEST(ProcessManagerServiceWireTest, ComponentPropertiesTravelAsAStructOfFourTaggedFields)
{
    ComponentProperties properties;
    properties.StartOrder = 0x01020304;
    properties.Category = ComponentCategory::Custom;
    properties.IsSystemComponent = false;
    properties.IsControllerComponent = true;
    const Bytes expected{
        0x12, 0x04, 0x00,             // struct of 4 fields
        0x09, 0x04, 0x03, 0x02, 0x01, // Uint32 start order, little-endian
        0x05, 0x03,                   // Uint8 category
        0x02, 0x00,                   // Bool system component
        0x02, 0x01,                   // Bool controller component
    };
    const WireSettings tagged;
    const Bytes written =
        Encode(tagged, [&](Rsc::Services::RscWriter& writer) { writer.Write(properties); });
    EXPECT_EQ(expected, written);

    WireReader reader(expected, tagged);
    ComponentProperties read;
    Rsc::Services::RscCodec<ComponentProperties>::Read(reader.Get(), read);
    EXPECT_EQ(properties.StartOrder, read.StartOrder);
    EXPECT_EQ(properties.Category, read.Category);
    EXPECT_EQ(properties.IsSystemComponent, read.IsSystemComponent);
    EXPECT_EQ(properties.IsControllerComponent, read.IsControllerComponent);

    ComponentProperties empty;
    EXPECT_EQ(0u, empty.StartOrder);
    EXPECT_EQ(ComponentCategory::None, empty.Category);
    EXPECT_FALSE(empty.IsSystemComponent || empty.IsControllerComponent);
}

TEST(ProcessManagerServiceWireTest, FactoriesCarryTheServiceNameAnEmptyProviderAndNoAuthorisation)
{
    EXPECT_STREQ("Kiv.System.Acf.Services.Internal.IProcessManagerService",
        ProcessManagerServiceProxyFactory::GetInstance().GetServiceName());
    EXPECT_STREQ("", ProcessManagerServiceProxyFactory::GetInstance().GetServiceProviderName());
    EXPECT_STREQ("", ProcessManagerServiceFactory::GetInstance().GetName());
    EXPECT_FALSE(ProcessManagerServiceFactory::GetInstance().IsAuthorizationRequired());
    std::unique_ptr<IProcessManagerService> impl(ProcessManagerServiceFactory::GetInstance().CreateServiceImpl("", nullptr));
    EXPECT_NE(nullptr, dynamic_cast<ProcessManagerServiceImpl*>(impl.get()));
}

class ProcessManagerServiceImplTest : public Acf::Tests::AcfTest
{
protected:
    void SetUp() override
    {
        AcfTest::SetUp();
        ProcessManager::CreateInstance(application, shutdownState);
    }
    void TearDown() override
    {
        ProcessManager::GetInstance().Dispose();
        ProcessManager::DisposeInstance();
        AcfTest::TearDown();
    }

    ApplicationShutdownState shutdownState;
    ProcessManagerServiceImpl service;
};

TEST_F(ProcessManagerServiceImplTest, MethodsForwardToTheProcessManager)
{
    EXPECT_TRUE(service.LoadLibrary("Demo.Library", KIV_ACF_DEMO_LIBRARY));
    EXPECT_TRUE(service.LoadLibrary("Demo.Library", "/not/looked/at.so"));
    EXPECT_EQ(2, ProcessManager::GetInstance().GetLibrary("Demo.Library").loadCount);
    const ComponentProperties properties =
        service.CreateComponent("Kiv::System::Acf::Tests::Demo::DemoComponent", "c1", "Demo.Library");
    EXPECT_EQ(100000u, properties.StartOrder);
    EXPECT_EQ(ComponentCategory::Custom, properties.Category);
    EXPECT_TRUE(properties.IsControllerComponent);
    service.InitializeComponent("c1");
    service.StartComponent("c1");
    service.DestroyComponent("c1");
    EXPECT_TRUE(ProcessManager::GetInstance().GetComponentProvider().GetComponents().empty());
    EXPECT_EQ("Component 'c1' does not exist", MessageOf([&] { service.StopComponent("c1"); }));
    service.UnloadLibrary("Demo.Library");
    service.ShutdownProcess();
    EXPECT_TRUE(shutdownState.IsShutdownRequested());
    EXPECT_FALSE(shutdownState.IsRestartRequested());
}

TEST_F(ProcessManagerServiceImplTest, SetEnvironmentVariableSetsTheValueText)
{
    Commons::Environment::Data::GetInstance().AddDefaultVariable("KIV_ACF_SERVICE_VARIABLE", "x");
    EXPECT_TRUE(service.SetEnvironmentVariable("KIV_ACF_SERVICE_VARIABLE", RscVariant<512>(true)));
    String value;
    Commons::Environment::GetVariableValue("KIV_ACF_SERVICE_VARIABLE", value);
    EXPECT_EQ("true", value);
    EXPECT_TRUE(service.SetEnvironmentVariable("KIV_ACF_SERVICE_VARIABLE", RscVariant<512>()));
    Commons::Environment::GetVariableValue("KIV_ACF_SERVICE_VARIABLE", value);
    EXPECT_EQ("", value);
}

// Remoting threads set variables while other threads read them; the
// registry and the process environment are changed under the environment's
// lock (ThreadSanitizer shows a race otherwise).
TEST_F(ProcessManagerServiceImplTest, SetEnvironmentVariableOnSeveralThreadsWhileOthersRead)
{
    Commons::Environment::Data::GetInstance().AddDefaultVariable("KIV_ACF_RACED_VARIABLE", "0");
    std::vector<std::future<void>> threads;
    for (int writer = 0; writer < 3; ++writer)
    {
        threads.push_back(std::async(std::launch::async, [&, writer] {
            ProcessManagerServiceImpl own;
            for (int i = 0; i < 200; ++i)
            {
                EXPECT_TRUE(own.SetEnvironmentVariable(
                    "KIV_ACF_RACED_VARIABLE", RscVariant<512>(static_cast<std::int32_t>(writer * 1000 + i))));
            }
        }));
    }
    for (int reader = 0; reader < 2; ++reader)
    {
        threads.push_back(std::async(std::launch::async, [] {
            for (int i = 0; i < 200; ++i)
            {
                String value;
                EXPECT_TRUE(Commons::Environment::GetVariableValue("KIV_ACF_RACED_VARIABLE", value));
                EXPECT_FALSE(value.IsEmpty());
            }
        }));
    }
    for (auto& thread : threads)
    {
        thread.get();
    }
}

// The service loads any library, drives any component, sets variables and
// ends the process without authorisation: a request over a channel open to
// remote clients is refused before the process manager is reached.
TEST_F(ProcessManagerServiceImplTest, RequestsOverChannelsOpenToRemoteClientsAreRefused)
{
    const CommonRemoting::ChannelInfo remoteTcp(CommonRemoting::ChannelKind::Tcp, "tcp://0.0.0.0:41100", false, false, 0);
    const CommonRemoting::ChannelInfo localIpc =
        CommonRemoting::ChannelInfo(CommonRemoting::ChannelKind::Ipc, "ipc://kiv-app", false, false, 0).AsLocalOnly();
    const std::string refused = "Not authorized to execute: Rsc service invocation of "
                                "'Kiv.System.Acf.Services.Internal.IProcessManagerService/";
    {
        Rsc::Tests::ServedRequest request(remoteTcp, ProcessManagerServiceImpl::serviceName);
        EXPECT_EQ(refused + "ShutdownProcess': the service is internal to the system's own processes",
            Commons::Tests::MessageOf<Commons::NotAuthorizedException>([&] { service.ShutdownProcess(); }));
        EXPECT_EQ(refused + "LoadLibrary': the service is internal to the system's own processes",
            Commons::Tests::MessageOf<Commons::NotAuthorizedException>(
                [&] { service.LoadLibrary("Demo.Library", KIV_ACF_DEMO_LIBRARY); }));
        EXPECT_EQ(refused + "SetEnvironmentVariable': the service is internal to the system's own processes",
            Commons::Tests::MessageOf<Commons::NotAuthorizedException>(
                [&] { service.SetEnvironmentVariable("PATH", RscVariant<512>(true)); }));
    }
    EXPECT_FALSE(shutdownState.IsShutdownRequested());
    EXPECT_EQ("Library 'Demo.Library' not found.",
        MessageOf([&] { ProcessManager::GetInstance().GetLibrary("Demo.Library"); }));
    {
        Rsc::Tests::ServedRequest request(localIpc, ProcessManagerServiceImpl::serviceName);
        EXPECT_TRUE(service.LoadLibrary("Demo.Library", KIV_ACF_DEMO_LIBRARY));
        service.ShutdownProcess();
    }
    EXPECT_TRUE(shutdownState.IsShutdownRequested());
}

// Regression: the service stays published after the process manager's
// disposal, and a call in flight used the instance while it was destroyed.
TEST(ProcessManagerServedCallTest, DestructionWaitsForCallsInFlightAndLaterCallsFindNone)
{
    Acf::Tests::TestApplication application;
    ApplicationShutdownState shutdownState;
    ProcessManager::CreateInstance(application, shutdownState);
    auto call = std::make_unique<ProcessManager::ServedCall>();
    auto disposed = std::async(std::launch::async, [] { ProcessManager::DisposeInstance(); });
    // Bounded look for the wrong outcome: the destruction must not end while the call runs.
    EXPECT_EQ(std::future_status::timeout, disposed.wait_for(std::chrono::milliseconds(200)));
    EXPECT_EQ(0u, call->GetManager().GetComponentProvider().GetComponents().size());
    call.reset();
    ASSERT_EQ(std::future_status::ready, disposed.wait_for(std::chrono::seconds(30)));
    EXPECT_FALSE(ProcessManager::IsCreated());
    EXPECT_EQ("Singleton instance of type 'Kiv::System::Acf::Internal::Pm::ProcessManager' was not created yet!",
        MessageOf([] { ProcessManager::ServedCall late; }));
}

TEST(ProcessManagerServiceNoManagerTest, EveryMethodFailsWithoutAProcessManager)
{
    ProcessManagerServiceImpl service;
    EXPECT_EQ("Singleton instance of type 'Kiv::System::Acf::Internal::Pm::ProcessManager' was not created yet!",
        MessageOf([&] { service.ShutdownProcess(); }));
    EXPECT_EQ("Singleton instance of type 'Kiv::System::Acf::Internal::Pm::ProcessManager' was not created yet!",
        MessageOf([&] { service.InitializeComponent("c1"); }));
}

} // namespace
} // namespace Kiv::System::Acf::Services::Internal::Tests
