#include "Kiv/System/Nm/Services/INotificationManagerService.hpp"
#include "Kiv/System/Nm/Services/Internal/INotificationDispatcherManagerService.hpp"
#include "Kiv/System/Nm/Services/Internal/INotificationDispatcherService.hpp"
#include "Kiv/System/Nm/Services/Internal/INotificationManagerInfoService.hpp"
#include "Kiv/System/Nm/Services/Internal/INotificationSendingService.hpp"
#include "Kiv/System/Nm/Services/Internal/ISubscriptionStateService.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationDispatcherManagerServiceProxyFactory.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationDispatcherServiceProxyFactory.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationManagerInfoServiceProxyFactory.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationSendingServiceProxyFactory.hpp"
#include "Kiv/System/Nm/Services/Internal/SubscriptionStateServiceProxyFactory.hpp"
#include "Kiv/System/Nm/Services/NotificationManagerServiceProxyFactory.hpp"

#include "Kiv/System/Rsc/Services/RscCodec.hpp"
#include "Kiv/System/Rsc/Tests/RscWireTestSupport.hpp"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace Kiv::System::Nm::Tests
{
namespace
{

namespace NmServices = Kiv::System::Nm::Services;
using Kiv::System::Rsc::Services::IRscServiceProxyFactory;

TEST(RemoteServiceInterfacesTest, ProxyFactoriesCarryTheServiceAndProviderNames)
{
    struct Case
    {
        IRscServiceProxyFactory& factory;
        std::string service;
        std::string provider;
    };
    const std::vector<Case> cases = {
        {NmServices::Internal::NotificationSendingServiceProxyFactory::GetInstance(),
            "Kiv.System.Nm.Services.Internal.INotificationSendingService", "Kiv"},
        {NmServices::Internal::NotificationManagerInfoServiceProxyFactory::GetInstance(),
            "Kiv.System.Nm.Services.Internal.INotificationManagerInfoService", "Kiv"},
        {NmServices::Internal::NotificationDispatcherManagerServiceProxyFactory::GetInstance(),
            "Kiv.System.Nm.Services.Internal.INotificationDispatcherManagerService", "Kiv"},
        {NmServices::NotificationManagerServiceProxyFactory::GetInstance(),
            "Kiv.System.Nm.Services.INotificationManagerService", "Kiv"},
        {NmServices::Internal::SubscriptionStateServiceProxyFactory::GetInstance(),
            "Kiv.System.Nm.Services.Internal.ISubscriptionStateService", "Kiv"},
        {NmServices::Internal::NotificationDispatcherServiceProxyFactory::GetInstance(),
            "Kiv.System.Nm.Services.Internal.INotificationDispatcherService", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(std::string(c.factory.GetServiceName()), c.service);
        EXPECT_EQ(std::string(c.factory.GetServiceProviderName()), c.provider) << c.service;
    }
}

TEST(RemoteServiceInterfacesTest, MethodsTakeTheTypedIdentifiers)
{
    using Sending = NmServices::Internal::INotificationSendingService;
    using Info = NmServices::Internal::INotificationManagerInfoService;
    static_assert(std::is_same_v<decltype(std::declval<Sending&>().SendNotification(NotificationNameId(),
                                     DateTime(), std::vector<Kiv::System::Rsc::Services::RscVariant<512>>())),
        NotificationId>);
    static_assert(std::is_same_v<decltype(std::declval<Info&>().GetNotificationRegistration(NotificationNameId())),
        NotificationRegistrationInfo>);
    static_assert(std::is_same_v<decltype(std::declval<NmServices::Internal::INotificationDispatcherManagerService&>()
                                              .RegisterDispatcher({})),
        NotificationDispatcherId>);
}

// The notification as the dispatcher service's argument: a struct of six values.
TEST(RemoteServiceInterfacesTest, NotificationTravelsAsAStructOfSixValues)
{
    using namespace Kiv::System::Rsc::Services::Tests;
    using Kiv::System::Rsc::Services::RscCodec;
    const Notification sent(NotificationId(5), NotificationNameId(6), DateTime::GetUtcNow(), Severity::Fatal,
        PayloadTypeId(2), {Kiv::System::Rsc::Services::RscVariant<512>("text")});
    const Bytes bytes = Encode(WireSettings{}, [&](auto& w) { RscCodec<Notification>::Write(w, sent); });
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 18) << "struct tag";
    WireReader reader(bytes, WireSettings{});
    Notification received;
    RscCodec<Notification>::Read(reader.Get(), received);
    EXPECT_EQ(received.GetSeverity(), Severity::Fatal);
    ASSERT_EQ(received.GetPayload().size(), 1u);
    EXPECT_EQ(received.GetPayload()[0].ToString(), "text");
}

} // namespace
} // namespace Kiv::System::Nm::Tests
