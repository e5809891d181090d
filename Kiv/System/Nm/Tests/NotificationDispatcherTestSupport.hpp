#pragma once

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/SubscriptionState.hpp"
#include "Kiv/System/Nm/Internal/NotificationDispatcher/IDispatcherEnvironment.hpp"
#include "Kiv/System/Nm/Internal/NotificationDispatcher/NotificationDispatcher.hpp"
#include "Kiv/System/Nm/StringPayload.hpp"
#include "Kiv/System/Nm/Tests/BrokerRegistriesStandIn.hpp"
#include "Kiv/System/Nm/Tests/DispatcherTestSupport.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::System::Nm::Tests
{

namespace NmBroker = Internal::NotificationBroker;
namespace Si = Services::Internal;
using Internal::NotificationDispatcher::NotificationDispatcher;

// The broker as a dispatcher reaches it through its three services: the
// broker's real registries and subscription state behind in-process
// implementations of the service interfaces, the dispatch table as a set, and
// switches that make single calls fail.
class BrokerServicesFake : public Si::INotificationDispatcherManagerService,
                           public Si::INotificationManagerInfoService,
                           public Si::INotificationSendingService
{
public:
    using RscName = Rsc::Services::RscString<512>;
    using Dispatch = std::pair<std::uint32_t, std::uint16_t>;

    explicit BrokerServicesFake(NmBroker::Tests::BrokerRegistriesStandIn& registries)
        : registries(registries),
          state(NmBroker::SubscriptionState::Relaxed(registries.registrationManager, registries.ownNotifications))
    {
    }

    void SetChecked()
    {
        this->state = NmBroker::SubscriptionState::Checked(registries.registrationManager, registries.ownNotifications);
    }

    // Dispatcher manager.
    NotificationDispatcherId RegisterDispatcher(const RscName& dispatcherName) override
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        this->dispatchers.push_back(dispatcherName.ToString().c_str());
        return NotificationDispatcherId(static_cast<std::uint16_t>(this->dispatchers.size()));
    }
    void UnregisterDispatcher(NotificationDispatcherId dispatcherId) override
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        this->unregisteredDispatchers.push_back(dispatcherId.GetValue());
    }
    void RegisterNotificationDispatch(NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId) override
    {
        this->state->EnsureRegisteredNotificationNameId(notificationNameId);
        std::lock_guard<std::mutex> guard(this->mutex);
        this->dispatches.insert({notificationNameId.GetValue(), dispatcherId.GetValue()});
    }
    void UnregisterNotificationDispatch(NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId) override
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        this->unregisterDispatchCalls.push_back({notificationNameId.GetValue(), dispatcherId.GetValue()});
        if (this->failUnregisterNotificationDispatch)
        {
            throw Commons::InvalidOperationException("broker unreachable");
        }
        this->dispatches.erase({notificationNameId.GetValue(), dispatcherId.GetValue()});
    }
    bool ContainsNotificationDispatch(NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId) override
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        return this->dispatches.count({notificationNameId.GetValue(), dispatcherId.GetValue()}) != 0;
    }

    // Information.
    RscName GetNotificationName(NotificationNameId notificationNameId) override
    {
        if (this->failGetNotificationName)
        {
            throw Commons::InvalidOperationException("name lookup failed");
        }
        return RscName(this->registries.GetNotificationName(notificationNameId));
    }
    NotificationNameId GetNotificationNameId(const RscName& notificationName) override
    {
        return this->state->GetNotificationNameId(notificationName.ToString());
    }
    std::vector<std::uint32_t> GetNotificationNameIdsByStatus(NotificationRegistrationStatus) override { return {}; }
    std::vector<std::uint32_t> GetAllKnownNotificationNameIds() override { return {}; }
    NotificationRegistrationInfo GetNotificationRegistration(NotificationNameId notificationNameId) override
    {
        return this->registries.GetNotificationRegistration(notificationNameId);
    }
    PayloadTypeId GetPayloadTypeId(const RscName& payloadTypeName) override
    {
        return this->registries.GetPayloadTypeId(payloadTypeName.ToString());
    }
    RscName GetPayloadTypeName(PayloadTypeId payloadTypeId) override
    {
        return RscName(this->registries.GetPayloadTypeName(payloadTypeId));
    }
    std::uint64_t GetNumberOfSubmittedNotifications() override
    {
        return this->registries.GetNumberOfSubmittedNotifications();
    }

    // Sending.
    NotificationNameId RegisterNotification(const RscName& notificationName, const RscName& senderName,
        Severity severity, PayloadTypeId payloadTypeId) override
    {
        return this->registries.RegisterNotification(notificationName.ToString(), senderName.ToString(), severity,
            payloadTypeId);
    }
    void UnregisterNotification(NotificationNameId notificationNameId) override
    {
        this->registries.UnregisterNotification(notificationNameId);
    }
    NotificationId SendNotification(NotificationNameId notificationNameId, const DateTime& timestamp,
        const std::vector<Rsc::Services::RscVariant<512>>& fields) override
    {
        if (this->failSendNotification)
        {
            throw Commons::InvalidOperationException("sending failed");
        }
        return this->registries.SendNotification(notificationNameId, timestamp, fields);
    }

    std::set<Dispatch> GetDispatches() const
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        return this->dispatches;
    }
    std::vector<Dispatch> GetUnregisterDispatchCalls() const
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        return this->unregisterDispatchCalls;
    }
    std::vector<std::string> GetDispatchers() const
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        return this->dispatchers;
    }
    std::vector<std::uint16_t> GetUnregisteredDispatchers() const
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        return this->unregisteredDispatchers;
    }
    // The texts of the exception notifications sent under the name id.
    std::vector<std::string> GetSentTexts(NotificationNameId notificationNameId) const
    {
        std::vector<std::string> texts;
        for (const Notification& sent : this->registries.GetSent())
        {
            if (sent.GetNotificationNameId() == notificationNameId)
            {
                // Read with the payload type this program resolved for the class.
                const Notification typed(sent.GetId(), sent.GetNotificationNameId(), sent.GetTimestamp(),
                    sent.GetSeverity(), StringPayload::GetPayloadTypeId(), sent.GetPayload());
                texts.push_back(StringPayload(typed).GetString().c_str());
            }
        }
        return texts;
    }

    std::atomic<bool> failUnregisterNotificationDispatch{false};
    std::atomic<bool> failGetNotificationName{false};
    std::atomic<bool> failSendNotification{false};

private:
    NmBroker::Tests::BrokerRegistriesStandIn& registries;
    std::unique_ptr<NmBroker::SubscriptionState> state;
    mutable std::mutex mutex;
    std::set<Dispatch> dispatches;
    std::vector<Dispatch> unregisterDispatchCalls;
    std::vector<std::string> dispatchers;
    std::vector<std::uint16_t> unregisteredDispatchers;
};

// The dispatcher's process for a test: a fixed process name, the published
// names kept, the fake's services handed out (or none, where a test says so).
class FakeDispatcherEnvironment : public Internal::NotificationDispatcher::IDispatcherEnvironment
{
public:
    FakeDispatcherEnvironment(std::shared_ptr<BrokerServicesFake> broker, String processName)
        : broker(std::move(broker)), processName(std::move(processName))
    {
    }

    String GetProcessName() override { return this->processName; }
    void PublishDispatcherService(const String& name) override { this->published->push_back(name.c_str()); }
    std::shared_ptr<Si::INotificationDispatcherManagerService> GetDispatcherManagerService() override
    {
        return this->withoutDispatcherManager ? nullptr : this->broker;
    }
    std::shared_ptr<Si::INotificationManagerInfoService> GetNotificationManagerInfoService() override
    {
        return this->withoutInfo ? nullptr : this->broker;
    }
    std::shared_ptr<Si::INotificationSendingService> GetNotificationSendingService() override
    {
        return this->withoutSending ? nullptr : this->broker;
    }

    std::shared_ptr<BrokerServicesFake> broker;
    String processName;
    std::shared_ptr<std::vector<std::string>> published = std::make_shared<std::vector<std::string>>();
    bool withoutDispatcherManager = false;
    bool withoutInfo = false;
    bool withoutSending = false;
};

// The broker's registries, the fake services over them and a dispatcher
// factory for the test's process "TestProcess".
class DispatcherTestBase : public NmBroker::Tests::BrokerRegistriesTest
{
protected:
    static constexpr const char* ProcessName = "TestProcess";

    void SetUp() override
    {
        BrokerRegistriesTest::SetUp();
        Broker().ownNotifications.Initialize(Broker());
        this->broker = std::make_shared<BrokerServicesFake>(Broker());
    }

    void TearDown() override
    {
        this->broker.reset();
        BrokerRegistriesTest::TearDown();
    }

    std::unique_ptr<FakeDispatcherEnvironment> MakeEnvironment() const
    {
        return std::make_unique<FakeDispatcherEnvironment>(this->broker, ProcessName);
    }

    // The messages the dispatcher's class logger wrote at the level.
    std::vector<std::string> DispatcherLog(const char* levelName = "ERROR") const
    {
        const std::string loggerName = Commons::Diagnostics::Logging::Loggable<NotificationDispatcher>::GetLoggerName().c_str();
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

    std::shared_ptr<BrokerServicesFake> broker;
};

} // namespace Kiv::System::Nm::Tests
