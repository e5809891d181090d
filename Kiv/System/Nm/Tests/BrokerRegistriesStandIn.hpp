#pragma once

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"
#include "Kiv/System/Nm/INotificationManagerInfo.hpp"
#include "Kiv/System/Nm/INotificationSending.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationRegistrationManager.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/OwnNotifications.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/PayloadTypeRepository.hpp"
#include "Kiv/System/Nm/NmSubscribeToNotRegisteredPayload.hpp"
#include "Kiv/System/Nm/NmSubscribeToUnregisteredPayload.hpp"
#include "Kiv/System/Nm/Notification.hpp"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Kiv::System::Nm::Internal::NotificationBroker::Tests
{

// The broker's registries as the broker composes them, behind the sending and
// information interfaces that the payloads and own notifications use, with
// every accepted notification kept in a list instead of a queue. The tests
// enter it as the process's INotificationManagerInfo so that payload classes
// resolve their payload type ids here.
class BrokerRegistriesStandIn : public INotificationSending,
                                public INotificationManagerInfo,
                                private Commons::Diagnostics::Logging::Loggable<BrokerRegistriesStandIn>
{
public:
    using Logging = Commons::Diagnostics::Logging::Loggable<BrokerRegistriesStandIn>;

    BrokerRegistriesStandIn() : ownNotifications(Logging::GetLog())
    {
        // The payload classes cache their ids for the life of the test
        // program; every stand-in hands out the same ones.
        this->payloadTypes.GetPayloadTypeId(NmSubscribeToNotRegisteredPayload::GetPayloadTypeName());
        this->payloadTypes.GetPayloadTypeId(NmSubscribeToUnregisteredPayload::GetPayloadTypeName());
    }

    NotificationNameId RegisterNotification(const String& notificationName, const String& senderName,
        Severity severity, PayloadTypeId payloadTypeId) override
    {
        // Raises for 0 and for an unknown id, as the broker's checks do.
        this->payloadTypes.GetPayloadTypeName(payloadTypeId);
        return this->registrationManager.RegisterNotification(notificationName, senderName, severity, payloadTypeId);
    }

    void UnregisterNotification(NotificationNameId notificationNameId) override
    {
        this->registrationManager.UnregisterNotification(notificationNameId);
    }

    NotificationId SendNotification(NotificationNameId notificationNameId, const DateTime& timestamp,
        const std::vector<Rsc::Services::RscVariant<512>>& fields) override
    {
        this->registrationManager.EnsureNotificationNameIdIsRegistered(
            "notificationNameId", notificationNameId, "You cannot send a notification using it.");
        const NotificationRegistrationInfo registration =
            this->registrationManager.GetNotificationRegistration(notificationNameId);
        std::lock_guard<std::mutex> lock(this->sentMutex);
        const NotificationId id(this->sent.size() + 1);
        this->sent.emplace_back(id, notificationNameId, timestamp, registration.GetSeverity(),
            registration.GetPayloadTypeId(), fields);
        return id;
    }

    NotificationId SendNotification(
        NotificationNameId notificationNameId, const DateTime& timestamp, const IPayload& payload) override
    {
        return this->SendNotification(notificationNameId, timestamp, payload.GetAsRawPayloadType());
    }

    String GetNotificationName(NotificationNameId notificationNameId) const override
    {
        return this->registrationManager.GetNotificationName(notificationNameId);
    }

    NotificationNameId GetNotificationNameId(const String& notificationName) override
    {
        return this->registrationManager.GetNotificationNameId(notificationName);
    }

    std::vector<NotificationNameId> GetNotificationNameIdsByStatus(
        NotificationRegistrationStatus status) const override
    {
        return this->registrationManager.GetNotificationNameIdsByStatus(status);
    }

    std::vector<NotificationNameId> GetAllKnownNotificationNameIds() const override
    {
        return this->registrationManager.GetAllKnownNotificationNameIds();
    }

    NotificationRegistrationInfo GetNotificationRegistration(NotificationNameId notificationNameId) const override
    {
        return this->registrationManager.GetNotificationRegistration(notificationNameId);
    }

    PayloadTypeId GetPayloadTypeId(const String& payloadTypeName) override
    {
        return this->payloadTypes.GetPayloadTypeId(payloadTypeName);
    }

    String GetPayloadTypeName(PayloadTypeId payloadTypeId) const override
    {
        return this->payloadTypes.GetPayloadTypeName(payloadTypeId);
    }

    std::uint64_t GetNumberOfSubmittedNotifications() const override
    {
        std::lock_guard<std::mutex> lock(this->sentMutex);
        return this->sent.size();
    }

    std::vector<Notification> GetSent() const
    {
        std::lock_guard<std::mutex> lock(this->sentMutex);
        return this->sent;
    }

    NotificationRegistrationManager registrationManager;
    PayloadTypeRepository payloadTypes;

private:
    mutable std::mutex sentMutex;
    std::vector<Notification> sent;

public:
    // Last: it unregisters its names through this object when destroyed.
    OwnNotifications ownNotifications;
};

// A log manager with a recorder, and the stand-in entered as the process's
// information interface for the test's duration.
class BrokerRegistriesTest : public Commons::Diagnostics::Logging::Tests::LoggingTest
{
protected:
    void SetUp() override
    {
        LoggingTest::SetUp();
        Kiv::AppDomainSingleton<INotificationManagerInfo>::CreateInstance<BrokerRegistriesStandIn>();
    }

    void TearDown() override
    {
        Kiv::AppDomainSingleton<INotificationManagerInfo>::DisposeInstance();
        LoggingTest::TearDown();
    }

    static BrokerRegistriesStandIn& Broker()
    {
        return static_cast<BrokerRegistriesStandIn&>(Kiv::AppDomainSingleton<INotificationManagerInfo>::GetInstance());
    }

    // The messages that the stand-in's logger (the broker's, for the own
    // notifications) wrote at the given level.
    std::vector<std::string> BrokerLog(const char* levelName = "WARN") const
    {
        const std::string loggerName = BrokerRegistriesStandIn::Logging::GetLoggerName().c_str();
        std::vector<std::string> messages;
        for (const auto& entry : this->recorder->GetEntries())
        {
            if (entry.loggerName == loggerName && entry.levelName == levelName)
            {
                messages.push_back(entry.message);
            }
        }
        return messages;
    }
};

} // namespace Kiv::System::Nm::Internal::NotificationBroker::Tests
