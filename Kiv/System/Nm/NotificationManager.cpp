#include "Kiv/System/Nm/NotificationManager.hpp"

#include "Kiv/AppDomain.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Nm/IdType.hpp"
#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/Proxy.hpp"
#include "Kiv/System/Nm/Internal/NotificationDispatcher/NotificationDispatcher.hpp"
#include "Kiv/System/Nm/Internal/NotificationDispatcher/ServiceManagerDispatcherEnvironment.hpp"
#include "Kiv/System/Nm/Internal/ServedSingleton.hpp"
#include "Kiv/System/Nm/NotificationManagerTrace.hpp"
#include "Kiv/System/Nm/Services/Internal/INotificationManagerInfoService.hpp"
#include "Kiv/System/Nm/Services/Internal/INotificationSendingService.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationDispatcherServiceFactory.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationManagerInfoServiceProxyFactory.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationSendingServiceProxyFactory.hpp"
#include "Kiv/System/Rsc/ServiceManager.hpp"
#include "Kiv/System/Rsc/Services/RscString.hpp"

#include <typeinfo>
#include <utility>

namespace Kiv::System::Nm
{

using Commons::InvalidOperationException;
using Internal::NonBlockingNotificationSending::Proxy;
using Internal::NotificationDispatcher::NotificationDispatcher;
using Internal::NotificationDispatcher::ServiceManagerDispatcherEnvironment;
using Rsc::Services::RscString;
namespace Si = Services::Internal;

struct NotificationManager::Impl
{
    Impl(INotificationSending& sending, std::uint32_t queueLength)
        : proxy(std::make_unique<Proxy>(sending, queueLength))
    {
    }

    std::shared_ptr<Si::INotificationSendingService> sendingService;
    std::shared_ptr<Si::INotificationManagerInfoService> infoService;
    // The manager is the process's INotificationManagerInfo in the AppDomain,
    // where payloads resolve their payload type ids, unless another one was
    // entered before it.
    bool enteredAsInfo = false;
    // Its thread calls back into the manager, so it stops before anything
    // of the manager goes; never null before the manager's destructor.
    std::unique_ptr<Proxy> proxy;
};

namespace
{

void* AsInfoEntry(NotificationManager& manager)
{
    return static_cast<void*>(static_cast<INotificationManagerInfo*>(&manager));
}

void LeaveInfoEntry(NotificationManager& manager)
{
    Kiv::AppDomain& appDomain = Kiv::Singleton<Kiv::AppDomain>::GetInstance();
    if (appDomain.FindSingleton(typeid(INotificationManagerInfo)) == AsInfoEntry(manager))
    {
        appDomain.RemoveSingleton(typeid(INotificationManagerInfo));
    }
}

// The process's dispatcher; the AppDomain's error when there is none.
NotificationDispatcher& Dispatcher()
{
    return NotificationDispatcher::GetInstance();
}

} // namespace

NotificationManager::NotificationManager(std::uint32_t nonBlockingQueueLength)
    : impl(std::make_unique<Impl>(*this, nonBlockingQueueLength))
{
    this->impl->sendingService =
        Rsc::ServiceManager::GetService<Si::INotificationSendingService, Si::NotificationSendingServiceProxyFactory>();
    if (this->impl->sendingService == nullptr)
    {
        throw InvalidOperationException("NotificationManager: Cannot get pointer to INotificationSendingService");
    }
    this->impl->infoService = Rsc::ServiceManager::GetService<Si::INotificationManagerInfoService,
        Si::NotificationManagerInfoServiceProxyFactory>();
    if (this->impl->infoService == nullptr)
    {
        throw InvalidOperationException("NotificationManager: Cannot get pointer to INotificationManagerInfoService");
    }
    this->impl->enteredAsInfo = Kiv::Singleton<Kiv::AppDomain>::GetInstance().AddSingleton(
        typeid(INotificationManagerInfo), AsInfoEntry(*this));
    try
    {
        NotificationDispatcher::CreateInstance(std::make_unique<ServiceManagerDispatcherEnvironment>(
            Si::NotificationDispatcherServiceFactory::GetInstance()));
    }
    catch (...)
    {
        LeaveInfoEntry(*this);
        throw;
    }
}

NotificationManager::~NotificationManager()
{
    // Withdrawn first: a delivery that the broker is making right now ends
    // before the dispatcher goes, a later one finds no dispatcher.
    Internal::ServedSingleton<NotificationDispatcher>::Dispose();
    // The non-blocking thread performs its calls through this manager: it
    // ends while the services are still there.
    this->impl->proxy.reset();
    if (this->impl->enteredAsInfo && Kiv::Singleton<Kiv::AppDomain>::IsCreated())
    {
        LeaveInfoEntry(*this);
    }
    this->impl.reset();
}

NotificationNameId NotificationManager::RegisterNotification(
    const String& notificationName, const String& senderName, Severity severity, PayloadTypeId payloadTypeId)
{
    const RscString<512> name(notificationName);
    const RscString<512> sender(senderName);
    return this->impl->sendingService->RegisterNotification(name, sender, severity, payloadTypeId);
}

void NotificationManager::UnregisterNotification(NotificationNameId notificationNameId)
{
    this->impl->sendingService->UnregisterNotification(notificationNameId);
}

NotificationId NotificationManager::SendNotification(
    NotificationNameId notificationNameId, const DateTime& timestamp, const Fields& fields)
{
    try
    {
        return this->impl->sendingService->SendNotification(notificationNameId, timestamp, fields);
    }
    catch (const InvalidOperationException& e)
    {
        throw InvalidOperationException("Cannot send Notification. {}", e.GetMessage());
    }
}

NotificationId NotificationManager::SendNotification(
    NotificationNameId notificationNameId, const DateTime& timestamp, const IPayload& payload)
{
    INotificationSending& self = *this;
    return self.SendNotification(notificationNameId, timestamp, payload.GetAsRawPayloadType());
}

Future<NotificationNameId> NotificationManager::NonBlockingRegisterNotification(
    const String& notificationName, const String& senderName, Severity severity, PayloadTypeId payloadTypeId)
{
    NotificationManagerTrace::NonBlockingRegisterNotification();
    return this->impl->proxy->NonBlockingRegisterNotification(notificationName, senderName, severity, payloadTypeId);
}

Future<void> NotificationManager::NonBlockingUnregisterNotification(NotificationNameId notificationNameId)
{
    NotificationManagerTrace::NonBlockingUnregisterNotification();
    return this->impl->proxy->NonBlockingUnregisterNotification(notificationNameId);
}

Future<NotificationId> NotificationManager::NonBlockingSendNotification(
    NotificationNameId notificationNameId, const DateTime& timestamp, const Fields& fields)
{
    NotificationManagerTrace::NonBlockingSendNotification();
    try
    {
        return this->impl->proxy->NonBlockingSendNotification(notificationNameId, timestamp, fields);
    }
    catch (const InvalidOperationException& e)
    {
        throw InvalidOperationException("Cannot send Notification. {}", e.GetMessage());
    }
}

Future<NotificationId> NotificationManager::NonBlockingSendNotification(
    NotificationNameId notificationNameId, const DateTime& timestamp, const IPayload& payload)
{
    INonBlockingNotificationSending& self = *this;
    return self.NonBlockingSendNotification(notificationNameId, timestamp, payload.GetAsRawPayloadType());
}

void NotificationManager::NonBlockingRegisterNotification(const String& notificationName, const String& senderName,
    Severity severity, PayloadTypeId payloadTypeId, Future<NotificationNameId> future)
{
    NotificationManagerTrace::NonBlockingRegisterNotification();
    this->impl->proxy->NonBlockingRegisterNotification(
        notificationName, senderName, severity, payloadTypeId, std::move(future));
}

void NotificationManager::NonBlockingUnregisterNotification(
    NotificationNameId notificationNameId, Future<void> future)
{
    NotificationManagerTrace::NonBlockingUnregisterNotification();
    this->impl->proxy->NonBlockingUnregisterNotification(notificationNameId, std::move(future));
}

void NotificationManager::NonBlockingSendNotification(NotificationNameId notificationNameId,
    const DateTime& timestamp, CreatePayloadFunction createPayload, Future<NotificationId> future)
{
    NotificationManagerTrace::NonBlockingSendNotification();
    try
    {
        this->impl->proxy->NonBlockingSendNotification(
            notificationNameId, timestamp, std::move(createPayload), std::move(future));
    }
    catch (const InvalidOperationException& e)
    {
        throw InvalidOperationException("Cannot send Notification. {}", e.GetMessage());
    }
}

void NotificationManager::NonBlockingSendNotification(NotificationNameId notificationNameId,
    const DateTime& timestamp, CreatePayloadRawFunction createPayload, CreatePayloadFunctorArg argument,
    Future<NotificationId> future)
{
    NotificationManagerTrace::NonBlockingSendNotification();
    try
    {
        this->impl->proxy->NonBlockingSendNotification(
            notificationNameId, timestamp, createPayload, std::move(argument), std::move(future));
    }
    catch (const InvalidOperationException& e)
    {
        throw InvalidOperationException("Cannot send Notification. {}", e.GetMessage());
    }
}

String NotificationManager::GetNotificationName(NotificationNameId notificationNameId) const
{
    return this->impl->infoService->GetNotificationName(notificationNameId).ToString();
}

NotificationNameId NotificationManager::GetNotificationNameId(const String& notificationName)
{
    const RscString<512> name(notificationName);
    return this->impl->infoService->GetNotificationNameId(name);
}

std::vector<NotificationNameId> NotificationManager::GetNotificationNameIdsByStatus(
    NotificationRegistrationStatus status) const
{
    return ConvertRawIdsToIdTypes<NotificationNameId>(this->impl->infoService->GetNotificationNameIdsByStatus(status));
}

std::vector<NotificationNameId> NotificationManager::GetAllKnownNotificationNameIds() const
{
    return ConvertRawIdsToIdTypes<NotificationNameId>(this->impl->infoService->GetAllKnownNotificationNameIds());
}

NotificationRegistrationInfo NotificationManager::GetNotificationRegistration(
    NotificationNameId notificationNameId) const
{
    return this->impl->infoService->GetNotificationRegistration(notificationNameId);
}

PayloadTypeId NotificationManager::GetPayloadTypeId(const String& payloadTypeName)
{
    const RscString<512> name(payloadTypeName);
    return this->impl->infoService->GetPayloadTypeId(name);
}

String NotificationManager::GetPayloadTypeName(PayloadTypeId payloadTypeId) const
{
    return this->impl->infoService->GetPayloadTypeName(payloadTypeId).ToString();
}

std::uint64_t NotificationManager::GetNumberOfSubmittedNotifications() const
{
    return this->impl->infoService->GetNumberOfSubmittedNotifications();
}

NotificationNameId NotificationManager::Subscribe(const String& notificationName, INotificationSubscriber* subscriber)
{
    return Dispatcher().Subscribe(notificationName, subscriber);
}

void NotificationManager::Unsubscribe(NotificationNameId notificationNameId, INotificationSubscriber* subscriber)
{
    Dispatcher().Unsubscribe(notificationNameId, subscriber);
}

void NotificationManager::UnsubscribeFromAll(INotificationSubscriber* subscriber)
{
    Dispatcher().UnsubscribeFromAll(subscriber);
}

NotificationSubscriber NotificationManager::CreateNotificationSubscriber(const String& notificationName)
{
    return NotificationSubscriber(notificationName);
}

void NotificationManager::ReplaceSubscriber(
    const INotificationSubscriber* oldSubscriber, INotificationSubscriber* newSubscriber)
{
    Dispatcher().ReplaceSubscriber(oldSubscriber, newSubscriber);
}

std::uint32_t NotificationManager::GetDefaultArgumentsBufferCapacity()
{
    return GetInstance().impl->proxy->GetMaxQueueLength();
}

} // namespace Kiv::System::Nm
