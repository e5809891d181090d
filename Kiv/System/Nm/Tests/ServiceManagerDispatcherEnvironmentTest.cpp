#include "Kiv/System/Nm/Internal/NotificationDispatcher/ServiceManagerDispatcherEnvironment.hpp"

#include "CommonRemoting/IpcRemotingServer.hpp"
#include "CommonRemoting/IpcSettings.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "CommonRemoting/Tests/RemotingClientTestSupport.hpp"
#include "CommonRemoting/Tests/RemotingLogTestBase.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationDispatcherManagerServiceFactory.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationDispatcherServiceFactory.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationDispatcherServiceProxyFactory.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationManagerInfoServiceFactory.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationSendingServiceFactory.hpp"
#include "Kiv/System/Rsc/Internal/RscServiceManager.hpp"
#include "Kiv/System/Rsc/ServiceManager.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Kiv::System::Nm::Tests
{
namespace
{

using Commons::InvalidOperationException;
using Commons::Tests::MessageOf;
using Internal::NotificationDispatcher::ServiceManagerDispatcherEnvironment;
using Rsc::Internal::RscServiceManager;
namespace Si = Services::Internal;

// The main process of a system inside the test: a remoting server hosting the
// IPC broker on a unique address, and the process's service manager over it.
class ServiceManagerDispatcherEnvironmentTest : public CommonRemoting::Tests::RemotingLogTestBase
{
protected:
    void SetUp() override
    {
        RemotingLogTestBase::SetUp();
        CommonRemoting::Tests::EnsureClientChannel();
        const std::string name = CommonRemoting::Tests::UniqueIpcName("nmdispatcher");
        this->server = std::make_unique<CommonRemoting::IpcRemotingServer>(name.c_str(), 0, true);
        this->server->SetInvariantAddresses(CommonRemoting::Tests::UniqueIpcName("nmdispatcher-broker"),
            CommonRemoting::Tests::FreeTcpPort());
        ASSERT_TRUE(this->server->Setup(CommonRemoting::ServerSettings(), CommonRemoting::IpcSettings("ignored", 5, 0)));
        ASSERT_TRUE(this->server->Start());
        RscServiceManager::CreateInstance(String(this->server->GetApplicationName()), 0, this->server.get());
    }

    void TearDown() override
    {
        RscServiceManager::DisposeInstance();
        if (this->server != nullptr)
        {
            this->server->Close();
            this->server.reset();
        }
        RemotingLogTestBase::TearDown();
    }

    std::unique_ptr<CommonRemoting::IpcRemotingServer> server;
};

TEST_F(ServiceManagerDispatcherEnvironmentTest, PublishesUnderTheProcessNameAndFindsTheBrokerServices)
{
    ServiceManagerDispatcherEnvironment environment(Si::NotificationDispatcherServiceFactory::GetInstance());
    const String processName = environment.GetProcessName();
    EXPECT_EQ(std::string(this->server->GetApplicationName()), processName.c_str());

    EXPECT_EQ("Could not retrieve service "
              "'Kiv::System::Nm::Services::Internal::INotificationDispatcherManagerService' from service provider "
              "'Kiv'.",
        MessageOf<InvalidOperationException>([&] { environment.GetDispatcherManagerService(); }));

    environment.PublishDispatcherService(processName);
    EXPECT_NE(nullptr,
        (Rsc::ServiceManager::GetService<Si::INotificationDispatcherService, Si::NotificationDispatcherServiceProxyFactory>(
            processName.c_str())));

    // As the broker publishes them in the main process.
    Rsc::ServiceManager::PublishService("Kiv", "Kiv.System.Nm.Services.Internal.INotificationDispatcherManagerService",
        Si::NotificationDispatcherManagerServiceFactory::GetInstance());
    Rsc::ServiceManager::PublishService("Kiv", "Kiv.System.Nm.Services.Internal.INotificationManagerInfoService",
        Si::NotificationManagerInfoServiceFactory::GetInstance());
    Rsc::ServiceManager::PublishService("Kiv", "Kiv.System.Nm.Services.Internal.INotificationSendingService",
        Si::NotificationSendingServiceFactory::GetInstance());
    EXPECT_NE(nullptr, environment.GetDispatcherManagerService());
    EXPECT_NE(nullptr, environment.GetNotificationManagerInfoService());
    EXPECT_NE(nullptr, environment.GetNotificationSendingService());
}

} // namespace
} // namespace Kiv::System::Nm::Tests
