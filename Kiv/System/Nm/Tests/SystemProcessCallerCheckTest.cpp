#include "Kiv/System/Nm/Services/Internal/SystemProcessCallerCheck.hpp"

#include "CommonRemoting/ChannelInfo.hpp"
#include "Kiv/DateTime.hpp"
#include "Kiv/System/Commons/NotAuthorizedException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Nm/NotificationManager.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationDispatcherManagerServiceImpl.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationDispatcherServiceImpl.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationManagerInfoServiceImpl.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationSendingServiceImpl.hpp"
#include "Kiv/System/Nm/Services/Internal/SubscriptionStateServiceImpl.hpp"
#include "Kiv/System/Nm/StringPayload.hpp"
#include "Kiv/System/Nm/Tests/NotificationManagerTestSupport.hpp"
#include "Kiv/System/Rsc/Tests/ServedRequest.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::System::Nm::Tests
{
namespace
{

using Commons::NotAuthorizedException;
using Commons::Tests::MessageOf;
namespace Si = Services::Internal;

constexpr const char* SendingName = "Kiv.System.Nm.Services.Internal.INotificationSendingService";
constexpr const char* InfoName = "Kiv.System.Nm.Services.Internal.INotificationManagerInfoService";
constexpr const char* DispatcherManagerName = "Kiv.System.Nm.Services.Internal.INotificationDispatcherManagerService";
constexpr const char* StateName = "Kiv.System.Nm.Services.Internal.ISubscriptionStateService";
constexpr const char* DispatcherName = "Kiv.System.Nm.Services.Internal.INotificationDispatcherService";
constexpr const char* PublicName = "Kiv.System.Nm.Services.INotificationManagerService";

using Rsc::Tests::ServedRequest;

const CommonRemoting::ChannelInfo RemoteTcp(CommonRemoting::ChannelKind::Tcp, "tcp://0.0.0.0:41100", false, false, 0);
const CommonRemoting::ChannelInfo LocalIpc =
    CommonRemoting::ChannelInfo(CommonRemoting::ChannelKind::Ipc, "ipc://kiv-app", false, false, 0).AsLocalOnly();

class SystemProcessCallerCheckTest : public NotificationManagerProcessTest
{
protected:
    void SetUp() override
    {
        NotificationManagerProcessTest::SetUp();
        Setup::SetupWithNotificationBroker(String());
        Setup::StartDispatching();
        this->ping = NotificationManager::GetInstance().RegisterNotification(
            "Test.Nm.Ping", "Test", Severity::Info, StringPayload::GetPayloadTypeId());
        NotificationManager::GetInstance().Subscribe("Test.Nm", &this->subscriber);
    }

    void TearDown() override
    {
        NotificationManager::GetInstance().UnsubscribeFromAll(&this->subscriber);
        NotificationManagerProcessTest::TearDown();
    }

    struct Call
    {
        const char* serviceName;
        const char* methodName;
        std::function<void()> call;
    };

    std::vector<Call> InternalCalls()
    {
        const NotificationNameId id = this->ping;
        const std::vector<Rsc::Services::RscVariant<512>> fields = StringPayload("sent").GetAsRawPayloadType();
        return {
            {SendingName, "RegisterNotification",
                []
                {
                    Si::NotificationSendingServiceImpl().RegisterNotification(
                        "Security.Fake", "Intruder", Severity::Critical, StringPayload::GetPayloadTypeId());
                }},
            {SendingName, "SendNotification",
                [id, fields]
                { Si::NotificationSendingServiceImpl().SendNotification(id, DateTime::GetUtcNow(), fields); }},
            {SendingName, "UnregisterNotification",
                [id] { Si::NotificationSendingServiceImpl().UnregisterNotification(id); }},
            {InfoName, "GetNotificationNameId",
                [] { Si::NotificationManagerInfoServiceImpl().GetNotificationNameId("Test.Nm.Ping"); }},
            {DispatcherManagerName, "ContainsNotificationDispatch",
                [id] {
                    Si::NotificationDispatcherManagerServiceImpl().ContainsNotificationDispatch(
                        id, NotificationDispatcherId(1));
                }},
            {StateName, "SetStateRelaxed", [] { Si::SubscriptionStateServiceImpl().SetStateRelaxed(); }},
            {DispatcherName, "Dispatch",
                [id, fields]
                {
                    Si::NotificationDispatcherServiceImpl().Dispatch(
                        Notification(NotificationId(99), id, DateTime::GetUtcNow(), Severity::Info,
                            StringPayload::GetPayloadTypeId(), fields),
                        {id.GetValue()});
                }},
        };
    }

    NotificationNameId ping;
    RecordingSubscriber subscriber;
};

// Only the public service was secured, so a remote client could register,
// send (even "Security.*" names), unregister any name or call Dispatch
// directly: internal services now refuse a request that came over a channel
// open to remote clients.
TEST_F(SystemProcessCallerCheckTest, InternalServicesRefuseRequestsOverChannelsOpenToRemoteClients)
{
    for (const Call& c : InternalCalls())
    {
        ServedRequest request(RemoteTcp, c.serviceName);
        EXPECT_EQ(MessageOf<NotAuthorizedException>(c.call),
            std::string("Not authorized to execute: Rsc service invocation of '") + c.serviceName + "/" + c.methodName +
                "': the service is internal to the system's own processes")
            << c.methodName;
    }
    NotificationManager& manager = NotificationManager::GetInstance();
    EXPECT_FALSE(manager.GetNotificationNameId("Test.Nm.Ping") != this->ping);
    EXPECT_TRUE(manager.GetNotificationRegistration(this->ping).IsRegistered());
    EXPECT_TRUE(Si::SubscriptionStateServiceImpl().IsChecked());
    EXPECT_EQ(MessageOf([&] { manager.GetNotificationNameId("Security.Fake"); }),
        "Invalid parameter value: 'notificationName' = 'Security.Fake': The supplied notification name is unknown.");
    EXPECT_FALSE(this->subscriber.WaitFor(1, std::chrono::milliseconds(300)));
}

TEST_F(SystemProcessCallerCheckTest, InternalServicesServeTheSystemsOwnProcesses)
{
    for (const Call& c : InternalCalls())
    {
        // The dispatcher-manager call of an unknown dispatcher is the broker's
        // business; the check lets every call through.
        ServedRequest request(LocalIpc, c.serviceName);
        EXPECT_EQ(MessageOf<NotAuthorizedException>(c.call).find("<other exception>"), std::string::npos)
            << c.methodName;
        EXPECT_EQ(MessageOf<NotAuthorizedException>(c.call).find("Not authorized"), std::string::npos) << c.methodName;
    }
    // The sent notification and the dispatched one arrived.
    ASSERT_TRUE(this->subscriber.WaitFor(2));
}

TEST_F(SystemProcessCallerCheckTest, AnImplementationServingARemoteCallerMayUseThemInProcess)
{
    // In process, outside any served request.
    EXPECT_NO_THROW(Si::NotificationSendingServiceImpl().SendNotification(
        this->ping, DateTime::GetUtcNow(), StringPayload("in process").GetAsRawPayloadType()));
    // While the public service serves a remote caller (it is authorised by
    // its security stub), its implementation acts with the system's rights.
    ServedRequest request(RemoteTcp, PublicName);
    EXPECT_NO_THROW(Si::NotificationSendingServiceImpl().SendNotification(
        this->ping, DateTime::GetUtcNow(), StringPayload("on behalf").GetAsRawPayloadType()));
    ASSERT_TRUE(this->subscriber.WaitFor(2));
}

} // namespace
} // namespace Kiv::System::Nm::Tests
