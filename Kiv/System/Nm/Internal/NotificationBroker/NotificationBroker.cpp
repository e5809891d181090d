#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationBroker.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"
#include "Kiv/System/Nm/NmSubscribeToNotRegisteredPayload.hpp"
#include "Kiv/System/Nm/NmSubscribeToUnregisteredPayload.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationDispatcherManagerServiceFactory.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationDispatcherManagerServiceProxyFactory.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationManagerInfoServiceFactory.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationManagerInfoServiceProxyFactory.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationSendingServiceFactory.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationSendingServiceProxyFactory.hpp"
#include "Kiv/System/Nm/Services/Internal/SubscriptionStateServiceFactory.hpp"
#include "Kiv/System/Nm/Services/Internal/SubscriptionStateServiceProxyFactory.hpp"
#include "Kiv/System/Nm/Services/NotificationManagerServiceFactory.hpp"
#include "Kiv/System/Nm/Services/NotificationManagerServiceProxyFactory.hpp"
#include "Kiv/System/Rsc/ServiceManager.hpp"

#include <memory>
#include <mutex>
#include <utility>

namespace Kiv::System::Nm::Internal::NotificationBroker
{

using Commons::ArgumentException;
using Commons::Diagnostics::Logging::LogFormat;
using Commons::Diagnostics::Logging::LogLevel;
using Commons::Threading::Mutex;

namespace
{

template <class TServiceFactory, class TProxyFactory>
void Publish()
{
    TServiceFactory& factory = TServiceFactory::GetInstance();
    Rsc::ServiceManager::PublishService(factory.GetName(), TProxyFactory::GetInstance().GetServiceName(), factory);
}

} // namespace

NotificationBroker::NotificationBroker(std::uint32_t queueLength)
    : NotificationBroker(queueLength, &NotificationDispatcherManager::ResolveThroughServiceManager)
{
    this->PublishServices();
}

NotificationBroker::NotificationBroker(
    std::uint32_t queueLength, NotificationDispatcherManager::DispatcherServiceResolver dispatcherResolver)
    : queueLength(queueLength),
      dispatcherManager(std::move(dispatcherResolver)),
      queue(queueLength),
      brokerThread(this->registrationManager.GetNotificationNames(), this->dispatcherManager.GetDispatcherRepository(),
          this->dispatcherManager.GetDispatchTable(), this->queue),
      ownNotifications(log),
      state(SubscriptionState::Relaxed(this->registrationManager, this->ownNotifications))
{
}

NotificationBroker::~NotificationBroker()
{
    const std::uint64_t unreported = this->droppedNotifications.TakeUnreported();
    if (unreported != 0)
    {
        LogFormat(log, LogLevel::Warning,
            "Notification queue full (queue length {0}): {1} notification(s) dropped since the last report, {2} in all",
            this->queueLength, unreported, this->droppedNotifications.GetCount());
    }
    // The members go in reverse order: the own notifications unregister their
    // names through this broker, then the broker thread distributes what is
    // still queued and ends, before the registries go.
}

NotificationNameId NotificationBroker::RegisterNotification(
    const String& notificationName, const String& senderName, Severity severity, PayloadTypeId payloadTypeId)
{
    this->LazyInitialization();
    this->EnsurePayloadTypeIdIsValid("payloadTypeId", payloadTypeId);
    this->EnsurePayloadTypeIdIsKnown("payloadTypeId", payloadTypeId);
    return this->registrationManager.RegisterNotification(notificationName, senderName, severity, payloadTypeId);
}

void NotificationBroker::UnregisterNotification(NotificationNameId notificationNameId)
{
    this->LazyInitialization();
    this->registrationManager.UnregisterNotification(notificationNameId);
}

NotificationId NotificationBroker::SendNotification(
    NotificationNameId notificationNameId, const DateTime& timestamp, const Fields& fields)
{
    this->LazyInitialization();
    this->registrationManager.EnsureNotificationNameIdIsRegistered(
        "notificationNameId", notificationNameId, "You cannot send a notification using it.");
    const NotificationRegistrationInfo registration =
        this->registrationManager.GetNotificationRegistration(notificationNameId);
    NotificationId notificationId;
    {
        std::lock_guard<Mutex> guard(this->nextIdMutex);
        notificationId = NotificationId(this->nextId);
        if (this->nextId != 0)
        {
            ++this->nextId;
        }
    }
    // Severity and payload type are the registration's, never the sender's.
    auto notification = std::make_shared<Notification>(notificationId, notificationNameId, timestamp,
        registration.GetSeverity(), registration.GetPayloadTypeId(), fields);
    if (!this->queue.TryPush(std::move(notification)))
    {
        this->OnQueueFull(notificationId, notificationNameId);
        return NotificationId();
    }
    this->statistics.OnSendNotification();
    return notificationId;
}

NotificationId NotificationBroker::SendNotification(
    NotificationNameId notificationNameId, const DateTime& timestamp, const IPayload& payload)
{
    INotificationSending& self = *this;
    return self.SendNotification(notificationNameId, timestamp, payload.GetAsRawPayloadType());
}

String NotificationBroker::GetNotificationName(NotificationNameId notificationNameId) const
{
    this->LazyInitialization();
    return this->registrationManager.GetNotificationName(notificationNameId);
}

NotificationNameId NotificationBroker::GetNotificationNameId(const String& notificationName)
{
    this->LazyInitialization();
    return this->state.Get()->GetNotificationNameId(notificationName);
}

std::vector<NotificationNameId> NotificationBroker::GetNotificationNameIdsByStatus(
    NotificationRegistrationStatus status) const
{
    this->LazyInitialization();
    return this->registrationManager.GetNotificationNameIdsByStatus(status);
}

std::vector<NotificationNameId> NotificationBroker::GetAllKnownNotificationNameIds() const
{
    this->LazyInitialization();
    return this->registrationManager.GetAllKnownNotificationNameIds();
}

NotificationRegistrationInfo NotificationBroker::GetNotificationRegistration(
    NotificationNameId notificationNameId) const
{
    this->LazyInitialization();
    return this->registrationManager.GetNotificationRegistration(notificationNameId);
}

PayloadTypeId NotificationBroker::GetPayloadTypeId(const String& payloadTypeName)
{
    this->LazyInitialization();
    return this->payloadTypes.GetPayloadTypeId(payloadTypeName);
}

String NotificationBroker::GetPayloadTypeName(PayloadTypeId payloadTypeId) const
{
    this->LazyInitialization();
    return this->payloadTypes.GetPayloadTypeName(payloadTypeId);
}

std::uint64_t NotificationBroker::GetNumberOfSubmittedNotifications() const
{
    this->LazyInitialization();
    return this->statistics.GetNumberOfSendNotifications();
}

NotificationDispatcherId NotificationBroker::RegisterDispatcher(const String& dispatcherName)
{
    this->LazyInitialization();
    return this->dispatcherManager.RegisterDispatcher(dispatcherName);
}

void NotificationBroker::UnregisterDispatcher(NotificationDispatcherId dispatcherId)
{
    this->LazyInitialization();
    this->dispatcherManager.UnregisterDispatcher(dispatcherId);
}

void NotificationBroker::RegisterNotificationDispatch(
    NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId)
{
    this->LazyInitialization();
    this->state.Get()->EnsureRegisteredNotificationNameId(notificationNameId);
    this->dispatcherManager.RegisterNotificationDispatch(notificationNameId, dispatcherId);
}

void NotificationBroker::UnregisterNotificationDispatch(
    NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId)
{
    this->LazyInitialization();
    this->dispatcherManager.UnregisterNotificationDispatch(notificationNameId, dispatcherId);
}

bool NotificationBroker::ContainsNotificationDispatch(
    NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId)
{
    this->LazyInitialization();
    return this->dispatcherManager.ContainsNotificationDispatch(notificationNameId, dispatcherId);
}

void NotificationBroker::StartDispatching()
{
    this->LazyInitialization();
    this->SetSubscriptionStateChecked();
    this->brokerThread.Start();
}

void NotificationBroker::SetSubscriptionStateChecked()
{
    this->LazyInitialization();
    LogFormat(log, LogLevel::Debug, "Enabling checking of subscriptions");
    this->state.Replace(SubscriptionState::Checked(this->registrationManager, this->ownNotifications));
    this->WarnAboutSubscriptionsToNotRegisteredNotifications();
    this->WarnAboutSubscriptionsToUnregisteredNotifications();
}

void NotificationBroker::SetSubscriptionStateRelaxed()
{
    this->LazyInitialization();
    LogFormat(log, LogLevel::Debug, "Disabling checking of subscriptions");
    this->state.Replace(SubscriptionState::Relaxed(this->registrationManager, this->ownNotifications));
}

bool NotificationBroker::IsSubscriptionStateChecked() const
{
    this->LazyInitialization();
    return this->state.Get()->IsChecked();
}

std::uint64_t NotificationBroker::GetNumberOfDroppedNotifications() const
{
    return this->droppedNotifications.GetCount();
}

void NotificationBroker::LazyInitialization() const
{
    bool expected = false;
    if (!this->initialized.compare_exchange_strong(expected, true))
    {
        return;
    }
    // Registering the own notifications changes the registries of a broker
    // that a const query may be the first to reach.
    NotificationBroker& self = const_cast<NotificationBroker&>(*this);
    // The own payload types take the broker's first payload type ids, so that
    // the ids which the process caches per payload class agree with every
    // broker the process makes, whatever the first call is.
    self.payloadTypes.GetPayloadTypeId(NmSubscribeToNotRegisteredPayload::GetPayloadTypeName());
    self.payloadTypes.GetPayloadTypeId(NmSubscribeToUnregisteredPayload::GetPayloadTypeName());
    self.ownNotifications.Initialize(self);
}

void NotificationBroker::PublishServices() const
{
    using namespace Services;
    using namespace Services::Internal;
    Publish<NotificationSendingServiceFactory, NotificationSendingServiceProxyFactory>();
    Publish<NotificationManagerInfoServiceFactory, NotificationManagerInfoServiceProxyFactory>();
    Publish<NotificationDispatcherManagerServiceFactory, NotificationDispatcherManagerServiceProxyFactory>();
    Publish<NotificationManagerServiceFactory, NotificationManagerServiceProxyFactory>();
    Publish<SubscriptionStateServiceFactory, SubscriptionStateServiceProxyFactory>();
}

void NotificationBroker::WarnAboutSubscriptionsToNotRegisteredNotifications()
{
    this->registrationManager.WarnAboutSubscriptionsToNotRegistered(this->ownNotifications);
}

void NotificationBroker::WarnAboutSubscriptionsToUnregisteredNotifications()
{
    const std::vector<NotificationNameId> unregistered =
        this->registrationManager.GetNotificationNameIdsByStatus(NotificationRegistrationStatus::Unregistered);
    for (const NotificationNameId notificationNameId : unregistered)
    {
        if (this->dispatcherManager.HasDispatcherFor(notificationNameId))
        {
            this->ownNotifications.SendAndLogSubscribeToUnregistered(
                this->registrationManager.GetNotificationName(notificationNameId));
        }
    }
}

void NotificationBroker::EnsurePayloadTypeIdIsValid(const char* argumentName, PayloadTypeId payloadTypeId) const
{
    if (!payloadTypeId.IsValid())
    {
        throw ArgumentException::Create(argumentName, payloadTypeId, "The supplied payload type id is invalid.");
    }
}

void NotificationBroker::EnsurePayloadTypeIdIsKnown(const char* argumentName, PayloadTypeId payloadTypeId) const
{
    if (!this->payloadTypes.Contains(payloadTypeId))
    {
        throw ArgumentException::Create(argumentName, payloadTypeId, "The supplied payload type id is unknown.");
    }
}

void NotificationBroker::OnQueueFull(NotificationId notificationId, NotificationNameId notificationNameId)
{
    // The sender is told by the id 0 and never waits; the log learns of the
    // loss, once per report interval however fast a sender floods.
    const std::uint64_t toReport = this->droppedNotifications.OnDrop(DroppedNotifications::Clock::now());
    if (toReport != 0)
    {
        LogFormat(log, LogLevel::Warning,
            "Notification queue full (queue length {0}): {1} notification(s) dropped since the last report, {2} in "
            "all; the last had id {3} and notification name id {4}",
            this->queueLength, toReport, this->droppedNotifications.GetCount(), notificationId, notificationNameId);
    }
}

} // namespace Kiv::System::Nm::Internal::NotificationBroker
