#pragma once

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/BasicString.hpp"
#include "Kiv/DateTime.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Threading/Mutex.hpp"
#include "Kiv/System/Nm/INotificationManagerInfo.hpp"
#include "Kiv/System/Nm/INotificationSending.hpp"
#include "Kiv/System/Nm/IPayload.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/DroppedNotifications.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/INotificationDispatcherManager.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationBrokerThread.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationDispatcherManager.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationRegistrationManager.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/OwnNotifications.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/PayloadTypeRepository.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/StateHolder.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/Statistics.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/SubscriptionState.hpp"
#include "Kiv/System/Nm/Internal/ThreadSafeQueue.hpp"
#include "Kiv/System/Nm/Notification.hpp"
#include "Kiv/System/Nm/NotificationDispatcherId.hpp"
#include "Kiv/System/Nm/NotificationId.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"
#include "Kiv/System/Nm/NotificationRegistrationInfo.hpp"
#include "Kiv/System/Nm/NotificationRegistrationStatus.hpp"
#include "Kiv/System/Nm/PayloadTypeId.hpp"
#include "Kiv/System/Nm/Severity.hpp"
#include "Kiv/System/Rsc/Services/RscVariant.hpp"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Kiv::System::Nm::Internal::NotificationBroker
{

// The one registry and distribution point of notifications in the system, in
// the main process. It owns the names and registrations, the payload types,
// the dispatchers of all processes with their dispatch table, the bounded
// queue of sent notifications and the thread that distributes them.
//
// A send is checked against the name's registration, numbered and queued, and
// returns; the broker thread distributes it later. A full queue refuses the
// send with the id 0 and never blocks the sender; every such drop is counted
// (GetNumberOfDroppedNotifications) and reported in the log, at most once per
// report interval.
//
// Locking: the broker holds a lock only to take a notification id (nextIdMutex)
// and inside the state holder to read or swap the subscription state; the
// registries and the queue lock themselves. The subscription state is used
// outside the holder's lock, pinned by shared ownership while a call runs on it.
class NotificationBroker : public Kiv::AppDomainSingleton<NotificationBroker>,
                           public INotificationSending,
                           public INotificationManagerInfo,
                           public INotificationDispatcherManager,
                           private Commons::Diagnostics::Logging::Loggable<NotificationBroker>
{
public:
    using Fields = std::vector<Rsc::Services::RscVariant<512>>;

    // The broker of the system: publishes its five services through the
    // process's service manager, and reaches the dispatchers through it.
    explicit NotificationBroker(std::uint32_t queueLength);
    // A broker that publishes nothing and reaches the dispatchers through the
    // resolver: for callers in its own process only (tools, tests).
    NotificationBroker(
        std::uint32_t queueLength, NotificationDispatcherManager::DispatcherServiceResolver dispatcherResolver);
    // Distributes what was queued before (bounded in time) and stops the
    // broker thread.
    ~NotificationBroker() override;

    NotificationBroker(const NotificationBroker&) = delete;
    NotificationBroker& operator=(const NotificationBroker&) = delete;

    NotificationNameId RegisterNotification(const String& notificationName, const String& senderName,
        Severity severity, PayloadTypeId payloadTypeId) override;
    void UnregisterNotification(NotificationNameId notificationNameId) override;
    // The new notification's id; 0 when the queue is full.
    NotificationId SendNotification(
        NotificationNameId notificationNameId, const DateTime& timestamp, const Fields& fields) override;
    NotificationId SendNotification(
        NotificationNameId notificationNameId, const DateTime& timestamp, const IPayload& payload) override;
    String GetNotificationName(NotificationNameId notificationNameId) const override;
    NotificationNameId GetNotificationNameId(const String& notificationName) override;
    std::vector<NotificationNameId> GetNotificationNameIdsByStatus(
        NotificationRegistrationStatus status) const override;
    std::vector<NotificationNameId> GetAllKnownNotificationNameIds() const override;
    NotificationRegistrationInfo GetNotificationRegistration(NotificationNameId notificationNameId) const override;
    PayloadTypeId GetPayloadTypeId(const String& payloadTypeName) override;
    String GetPayloadTypeName(PayloadTypeId payloadTypeId) const override;
    std::uint64_t GetNumberOfSubmittedNotifications() const override;
    NotificationDispatcherId RegisterDispatcher(const String& dispatcherName) override;
    void UnregisterDispatcher(NotificationDispatcherId dispatcherId) override;
    void RegisterNotificationDispatch(
        NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId) override;
    void UnregisterNotificationDispatch(
        NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId) override;
    bool ContainsNotificationDispatch(
        NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId) override;

    // Checked subscriptions, then the broker thread starts distributing.
    void StartDispatching();
    void SetSubscriptionStateChecked();
    void SetSubscriptionStateRelaxed();
    bool IsSubscriptionStateChecked() const;

    // Sends that the full queue refused.
    std::uint64_t GetNumberOfDroppedNotifications() const;

private:
    // The first call into the broker registers its own notifications, through
    // the broker itself; the other callers do not wait for that.
    void LazyInitialization() const;
    // The sending, manager-info, dispatcher-manager, notification-manager and
    // subscription-state services, in this order, under provider "Kiv".
    void PublishServices() const;
    void WarnAboutSubscriptionsToNotRegisteredNotifications();
    void WarnAboutSubscriptionsToUnregisteredNotifications();
    void EnsurePayloadTypeIdIsValid(const char* argumentName, PayloadTypeId payloadTypeId) const;
    void EnsurePayloadTypeIdIsKnown(const char* argumentName, PayloadTypeId payloadTypeId) const;
    void OnQueueFull(NotificationId notificationId, NotificationNameId notificationNameId);

    const std::uint32_t queueLength;
    mutable std::atomic<bool> initialized{false};
    NotificationRegistrationManager registrationManager;
    // Guarded by nextIdMutex.
    std::uint64_t nextId = 1;
    Commons::Threading::Mutex nextIdMutex{true};
    NotificationDispatcherManager dispatcherManager;
    PayloadTypeRepository payloadTypes;
    ThreadSafeQueue<Notification> queue;
    Statistics statistics;
    DroppedNotifications droppedNotifications;
    NotificationBrokerThread brokerThread;
    OwnNotifications ownNotifications;
    StateHolder<SubscriptionState> state;
};

} // namespace Kiv::System::Nm::Internal::NotificationBroker
