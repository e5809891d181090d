#include "Kiv/System/Nm/Services/NotificationManagerServiceImpl.hpp"

#include "Kiv/DateTime.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/NotAuthorizedException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Nm/NotificationManager.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationDispatcherManagerServiceFactory.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationDispatcherServiceFactory.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationManagerInfoServiceFactory.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationManagerInfoServiceImpl.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationSendingServiceFactory.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationSendingServiceImpl.hpp"
#include "Kiv/System/Nm/Services/Internal/SubscriptionStateServiceFactory.hpp"
#include "Kiv/System/Nm/Services/NotificationManagerServiceFactory.hpp"
#include "Kiv/System/Nm/StringPayload.hpp"
#include "Kiv/System/Nm/Tests/NotificationManagerTestSupport.hpp"
#include "Kiv/System/Rsc/Services/IRscAuthorizator.hpp"
#include "Kiv/System/Security/SecurityContext.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Kiv::System::Nm::Tests
{
namespace
{

using Commons::ArgumentException;
using Commons::NotAuthorizedException;
using Commons::Tests::MessageOf;
using Rsc::Services::RscString;
namespace S = Services;
namespace Si = Services::Internal;

class RecordingAuthorizator : public Rsc::Services::IRscAuthorizator
{
public:
    explicit RecordingAuthorizator(bool allow) : allow(allow) {}

    bool IsServiceCallAllowed(const Security::SecurityToken&, const String& objectName) override
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        this->objects.push_back(objectName.GetStdString());
        return this->allow;
    }

    std::vector<std::string> Objects()
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        return this->objects;
    }

private:
    bool allow;
    std::mutex mutex;
    std::vector<std::string> objects;
};

class NotificationManagerServiceImplTest : public NotificationManagerProcessTest
{
protected:
    void SetUp() override
    {
        NotificationManagerProcessTest::SetUp();
        Setup::SetupWithNotificationBroker(String());
    }
};

TEST_F(NotificationManagerServiceImplTest, FactoriesCarryTheirProviderNameAndAuthorisation)
{
    struct Case
    {
        Rsc::Services::IRscServiceFactory& factory;
        const char* name;
        bool authorize;
    };
    const std::vector<Case> cases = {
        {Si::NotificationSendingServiceFactory::GetInstance(), "Kiv", false},
        {Si::NotificationManagerInfoServiceFactory::GetInstance(), "Kiv", false},
        {Si::NotificationDispatcherManagerServiceFactory::GetInstance(), "Kiv", false},
        {S::NotificationManagerServiceFactory::GetInstance(), "Kiv", true},
        {Si::SubscriptionStateServiceFactory::GetInstance(), "Kiv", false},
        {Si::NotificationDispatcherServiceFactory::GetInstance(), "", false},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(c.factory.GetName(), c.name);
        EXPECT_EQ(c.factory.IsAuthorizationRequired(), c.authorize) << c.factory.GetName();
    }
}

TEST_F(NotificationManagerServiceImplTest, RegisteringByAnUnknownPayloadTypeNameCreatesThePayloadType)
{
    S::NotificationManagerServiceImpl service;
    const NotificationNameId id =
        service.RegisterNotification("Test.Nm.Public", "Gateway", Severity::Info, "Test.Nm.NewPayloadType");
    const PayloadTypeId payloadTypeId = service.GetPayloadTypeId("Test.Nm.NewPayloadType");
    EXPECT_TRUE(payloadTypeId.IsValid());
    EXPECT_EQ(service.GetNotificationRegistration(id).GetPayloadTypeId(), payloadTypeId);
    EXPECT_EQ(service.GetPayloadTypeName(payloadTypeId), "Test.Nm.NewPayloadType");
    // The sending service takes the id itself and refuses one nobody gave out.
    EXPECT_EQ(MessageOf<ArgumentException>([] {
        Si::NotificationSendingServiceImpl().RegisterNotification(
            "Test.Nm.Other", "Test", Severity::Info, PayloadTypeId(4000));
    }),
        "Invalid parameter value: 'payloadTypeId' = '4000': The supplied payload type id is unknown.");
}

TEST_F(NotificationManagerServiceImplTest, NamesOf511CharactersComeBackUnchanged)
{
    const String name(std::string(255, 'A') + "." + std::string(255, 'B'));
    ASSERT_EQ(name.size(), 511u);
    S::NotificationManagerServiceImpl service;
    const NotificationNameId id = service.RegisterNotification(RscString<512>(name), "Gateway", Severity::Info,
        RscString<512>(StringPayload::GetPayloadTypeName()));
    EXPECT_EQ(service.GetNotificationName(id).ToString(), name);
    EXPECT_EQ(Si::NotificationManagerInfoServiceImpl().GetNotificationName(id).ToString(), name);
}

TEST_F(NotificationManagerServiceImplTest, ACallerWithoutTheRightIsRefusedEveryPublicMethodButMayUseTheInternalOnes)
{
    RecordingAuthorizator refusing(false);
    std::unique_ptr<S::INotificationManagerService> secured(
        S::NotificationManagerServiceFactory::GetInstance().CreateServiceImpl("Kiv", &refusing));
    const NotificationNameId id = NotificationManager::GetInstance().RegisterNotification(
        "Test.Nm.Guarded", "Test", Severity::Info, StringPayload::GetPayloadTypeId());
    const std::vector<std::pair<std::string, std::function<void()>>> calls = {
        {"RegisterNotification", [&] { secured->RegisterNotification("A.B", "C", Severity::Info, "D"); }},
        {"UnregisterNotification", [&] { secured->UnregisterNotification(id); }},
        {"SendNotification", [&] { secured->SendNotification(id, DateTime::GetUtcNow(), {}); }},
        {"GetNotificationName", [&] { secured->GetNotificationName(id); }},
        {"GetNotificationNameId", [&] { secured->GetNotificationNameId("Test.Nm.Guarded"); }},
        {"GetNotificationNameIdsByStatus",
            [&] { secured->GetNotificationNameIdsByStatus(NotificationRegistrationStatus::Registered); }},
        {"GetAllKnownNotificationNameIds", [&] { secured->GetAllKnownNotificationNameIds(); }},
        {"GetNotificationRegistration", [&] { secured->GetNotificationRegistration(id); }},
        {"GetPayloadTypeId", [&] { secured->GetPayloadTypeId("D"); }},
        {"GetPayloadTypeName", [&] { secured->GetPayloadTypeName(PayloadTypeId(1)); }},
        {"GetNumberOfSubmittedNotifications", [&] { secured->GetNumberOfSubmittedNotifications(); }},
    };
    Security::SecurityContext context(Security::SecurityToken(7));
    for (const auto& [method, call] : calls)
    {
        EXPECT_EQ(MessageOf<NotAuthorizedException>(call),
            "Not authorized to execute: Rsc service invocation of "
            "'kiv.rsc.gateway/Kiv/Kiv.System.Nm.Services.INotificationManagerService/" +
                method + "'");
    }
    EXPECT_EQ(refusing.Objects().size(), calls.size());
    EXPECT_TRUE(NotificationManager::GetInstance().GetNotificationRegistration(id).IsRegistered());

    std::unique_ptr<Si::INotificationManagerInfoService> info(
        Si::NotificationManagerInfoServiceFactory::GetInstance().CreateServiceImpl("Kiv", &refusing));
    EXPECT_EQ(info->GetNotificationNameId("Test.Nm.Guarded"), id);
    EXPECT_EQ(refusing.Objects().size(), calls.size());
}

} // namespace
} // namespace Kiv::System::Nm::Tests
