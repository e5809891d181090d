// The watchdog services as a remote client of the system sees them.
#include "CommonRemoting/IpcRemotingServer.hpp"
#include "CommonRemoting/IpcSettings.hpp"
#include "CommonRemoting/RemotingClient.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "CommonRemoting/Tests/RemotingClientTestSupport.hpp"
#include "CommonRemoting/Tests/RemotingLogTestBase.hpp"
#include "CommonRemoting/Url.hpp"
#include "Kiv/System/Rsc/Internal/Remoting/RscServiceProviderAdapter.hpp"
#include "Kiv/System/Rsc/Services/RscClient.hpp"
#include "Kiv/System/Rsc/Services/RscClientContext.hpp"
#include "Kiv/System/Rsc/Services/RscException.hpp"
#include "Kiv/System/Watchdog/Internal/SystemWatchdogManagerInstance.hpp"
#include "Kiv/System/Watchdog/Services/Internal/WatchdogConfigServiceFactory.hpp"
#include "Kiv/System/Watchdog/Services/Internal/WatchdogConfigServiceProxy.hpp"
#include "Kiv/System/Watchdog/Services/Internal/WatchdogConfigServiceProxyFactory.hpp"
#include "Kiv/System/Watchdog/Services/Internal/WatchdogInfoServiceFactory.hpp"
#include "Kiv/System/Watchdog/Services/Internal/WatchdogInfoServiceProxy.hpp"
#include "Kiv/System/Watchdog/Services/Internal/WatchdogInfoServiceProxyFactory.hpp"
#include "Kiv/System/Watchdog/Tests/WatchdogTestSupport.hpp"

#include <gtest/gtest.h>

namespace Kiv::System::Watchdog::Tests
{
namespace
{

using namespace Services::Internal;
using Internal::SystemWatchdogManagerInstance;
using Rsc::Services::RscException;
using Rsc::Services::RscType;
using Rsc::Services::RscVariant;

constexpr const char* providerName = "Kiv";

class WatchdogServicesWireTest : public CommonRemoting::Tests::RemotingLogTestBase
{
protected:
    void SetUp() override
    {
        RemotingLogTestBase::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "kiv-watchdog-wire-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        tempDir = pattern;
        CommonRemoting::Tests::EnsureClientChannel();
        name = CommonRemoting::Tests::UniqueIpcName("watchdog");
        server = std::make_unique<CommonRemoting::IpcRemotingServer>(name.c_str(), 0, false);
        ASSERT_TRUE(server->Setup(CommonRemoting::ServerSettings(), CommonRemoting::IpcSettings("ignored", 5, 0)));
        auto* adapter = new Rsc::Internal::Remoting::RscServiceProviderAdapter(providerName, nullptr, true, 0);
        adapter->AddServiceFactory(
            WatchdogInfoServiceProxyFactory::GetInstance().GetServiceName(), &WatchdogInfoServiceFactory::GetInstance());
        adapter->AddServiceFactory(WatchdogConfigServiceProxyFactory::GetInstance().GetServiceName(),
            &WatchdogConfigServiceFactory::GetInstance());
        ASSERT_NE(server->GetOwnServiceBroker().AddServiceProvider(adapter), 0);
        ASSERT_TRUE(server->Start());
        remoting = std::make_shared<CommonRemoting::RemotingClient>();
        remoting->Connect(CommonRemoting::Url(name));
        client = std::make_unique<Rsc::Services::RscClient>(String(name), remoting);
        info = MakeProxy<WatchdogInfoServiceProxy>(WatchdogInfoServiceProxyFactory::GetInstance());
        config = MakeProxy<WatchdogConfigServiceProxy>(WatchdogConfigServiceProxyFactory::GetInstance());
    }

    void TearDown() override
    {
        info.reset();
        config.reset();
        client.reset();
        remoting.reset();
        server->Close();
        server.reset();
        SystemWatchdogManagerInstance::DisposeInstance();
        std::error_code ignored;
        std::filesystem::remove_all(tempDir, ignored);
        RemotingLogTestBase::TearDown();
    }

    template <class Proxy, class Factory>
    std::unique_ptr<Proxy> MakeProxy(Factory& factory)
    {
        std::uint16_t providerHandle = 0;
        std::uint16_t serviceHandle = 0;
        client->GetServiceHandles(providerName, factory.GetServiceName(), providerHandle, serviceHandle);
        EXPECT_NE(serviceHandle, 0);
        return std::unique_ptr<Proxy>(
            static_cast<Proxy*>(factory.CreateServiceProxy(providerHandle, serviceHandle, *client)));
    }

    // A primary's manager after a start-up with the given boot status.
    void CreateManager(std::uint32_t bootStatus)
    {
        std::ofstream(tempDir / "boot_id") << "bbbb-1\n";
        Internal::SystemWatchdogSettingsPrimary settings;
        settings.configFile = (tempDir / "Watchdog.config").string();
        settings.rebootCounterSettings.fileName = (tempDir / "rebootCounter").string();
        SimulatedWatchdogDevice::Behaviour behaviour;
        behaviour.bootStatus = bootStatus;
        auto& manager = SystemWatchdogManagerInstance::CreateInstance(
            std::make_unique<SimulatedWatchdogDevice>(behaviour, calls), String((tempDir / "boot_id").string()));
        manager.Setup(settings, Internal::SystemWatchdogConfig());
    }

    // The error code of a request with the given method number.
    std::uint32_t ErrorOfMethod(Rsc::Services::IRscServiceProxy& proxy, std::uint16_t method)
    {
        try
        {
            client->BeginTransaction(proxy);
            struct End
            {
                Rsc::Services::RscClient& client;
                Rsc::Services::IRscServiceProxy& proxy;
                ~End() { client.EndTransaction(proxy); }
            } end{*client, proxy};
            Rsc::Services::RscClientContext context(*client);
            context.BeginServiceInvocationRequest(proxy.GetServiceProviderHandle(), proxy.GetServiceHandle(), method);
            context.EndServiceInvocationRequest();
            context.BeginServiceInvocationResponse(proxy.GetServiceProviderHandle(), proxy.GetServiceHandle(), method);
            context.EndServiceInvocationResponse();
        }
        catch (const RscException& e)
        {
            return static_cast<std::uint32_t>(e.GetErrorCode());
        }
        return 0;
    }

    std::filesystem::path tempDir;
    std::vector<std::string> calls;
    std::string name;
    std::unique_ptr<CommonRemoting::IpcRemotingServer> server;
    std::shared_ptr<CommonRemoting::RemotingClient> remoting;
    std::unique_ptr<Rsc::Services::RscClient> client;
    std::unique_ptr<WatchdogInfoServiceProxy> info;
    std::unique_ptr<WatchdogConfigServiceProxy> config;
};

// Both factories serve under "Kiv" without a per-method permission check.
TEST_F(WatchdogServicesWireTest, FactoriesCarryTheNamesAndNoAuthorisation)
{
    EXPECT_STREQ(WatchdogInfoServiceProxyFactory::GetInstance().GetServiceName(),
        "Kiv.System.Watchdog.Services.Internal.IWatchdogInfoService");
    EXPECT_STREQ(WatchdogConfigServiceProxyFactory::GetInstance().GetServiceName(),
        "Kiv.System.Watchdog.Services.Internal.IWatchdogConfigService");
    EXPECT_STREQ(WatchdogInfoServiceFactory::GetInstance().GetName(), "Kiv");
    EXPECT_STREQ(WatchdogConfigServiceFactory::GetInstance().GetName(), "Kiv");
    EXPECT_FALSE(WatchdogInfoServiceFactory::GetInstance().IsAuthorizationRequired());
    EXPECT_FALSE(WatchdogConfigServiceFactory::GetInstance().IsAuthorizationRequired());
}

TEST_F(WatchdogServicesWireTest, WithoutAManagerEveryMethodFailsWithTheSingletonMessage)
{
    std::uint32_t count = 7;
    try
    {
        info->GetWatchdogStatusInfo(count);
        FAIL() << "no error";
    }
    catch (const RscException& e)
    {
        EXPECT_NE(e.GetMessage().GetStdString().find("Singleton instance of type "
                                                     "'Kiv::System::Watchdog::Internal::SystemWatchdogManagerPrimary' "
                                                     "was not created yet!"),
            std::string::npos)
            << e.GetMessage();
    }
    EXPECT_THROW(config->Read(WatchdogConfigId::PlcRestartAllowed), RscException);
}

TEST_F(WatchdogServicesWireTest, StatusCountAcknowledgementAndSetting)
{
    std::ofstream(tempDir / "rebootCounter", std::ios::binary) << std::string("\x02\0\0\0", 4);
    CreateManager(0x20);
    std::uint32_t count = 0;
    EXPECT_EQ(info->GetWatchdogStatusInfo(count), WatchdogStatusInfo::WatchdogOccurred);
    EXPECT_EQ(count, 3u);
    info->QuitWatchdog();
    EXPECT_EQ(info->GetWatchdogStatusInfo(count), WatchdogStatusInfo::WatchdogQuit);

    EXPECT_EQ(config->Write(WatchdogConfigId::PlcRestartAllowed, RscVariant<512>(std::uint8_t{1})),
        WatchdogConfigResult::None);
    std::ifstream in(tempDir / "Watchdog.config");
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("<isPlcAllowedToStartAfterHwWatchdog value=\"true\"/>"), std::string::npos) << saved;
    const WatchdogReadResult read = config->Read(WatchdogConfigId::PlcRestartAllowed);
    EXPECT_EQ(read.result, WatchdogConfigResult::None);
    EXPECT_EQ(read.value.GetType(), RscType::Uint8);
    EXPECT_EQ(read.value.GetValue<std::uint8_t>(), 1);

    EXPECT_EQ(config->Write(WatchdogConfigId::PlcRestartAllowed, RscVariant<512>(true)),
        WatchdogConfigResult::IncompatibleType);
    // Read of an unknown id answers an empty value, which the remoting
    // writer does not encode; the manager's answer is tested on its own.
}

TEST_F(WatchdogServicesWireTest, UnknownMethodNumbersAreAbortedWithInvalidMethod)
{
    CreateManager(0);
    EXPECT_EQ(ErrorOfMethod(*info, 3), 0x40000003u);
    EXPECT_EQ(ErrorOfMethod(*config, 3), 0x40000003u);
    EXPECT_EQ(ErrorOfMethod(*config, 0), 0x40000003u);
}

} // namespace
} // namespace Kiv::System::Watchdog::Tests
