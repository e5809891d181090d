#include "Kiv/System/Nm/NonBlockingNotificationSendingAdapter.hpp"

#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/Proxy.hpp"
#include "Kiv/System/Nm/NotificationManager.hpp"

#include <utility>

namespace Kiv::System::Nm
{

NonBlockingNotificationSendingAdapter::NonBlockingNotificationSendingAdapter(NotificationManager& manager)
    : manager(&manager)
{
}

NonBlockingNotificationSendingAdapter::NonBlockingNotificationSendingAdapter(
    Internal::NonBlockingNotificationSending::Proxy& proxy, INotificationSending& sending)
    : proxy(&proxy), sending(&sending)
{
}

Future<NotificationNameId> NonBlockingNotificationSendingAdapter::NonBlockingRegisterNotification(
    const String& notificationName, const String& senderName, Severity severity, PayloadTypeId payloadTypeId)
{
    if (this->manager != nullptr)
    {
        return this->manager->NonBlockingRegisterNotification(notificationName, senderName, severity, payloadTypeId);
    }
    return this->proxy->NonBlockingRegisterNotification(notificationName, senderName, severity, payloadTypeId);
}

Future<void> NonBlockingNotificationSendingAdapter::NonBlockingUnregisterNotification(
    NotificationNameId notificationNameId)
{
    if (this->manager != nullptr)
    {
        return this->manager->NonBlockingUnregisterNotification(notificationNameId);
    }
    return this->proxy->NonBlockingUnregisterNotification(notificationNameId);
}

Future<NotificationId> NonBlockingNotificationSendingAdapter::NonBlockingSendNotification(
    NotificationNameId notificationNameId, const DateTime& timestamp, const FieldList& fields)
{
    if (this->manager != nullptr)
    {
        return this->manager->NonBlockingSendNotification(notificationNameId, timestamp, fields);
    }
    return this->proxy->NonBlockingSendNotification(notificationNameId, timestamp, fields);
}

Future<NotificationId> NonBlockingNotificationSendingAdapter::NonBlockingSendNotification(
    NotificationNameId notificationNameId, const DateTime& timestamp, const IPayload& payload)
{
    if (this->manager != nullptr)
    {
        return this->manager->NonBlockingSendNotification(notificationNameId, timestamp, payload);
    }
    return this->proxy->NonBlockingSendNotification(notificationNameId, timestamp, payload);
}

NotificationNameId NonBlockingNotificationSendingAdapter::RegisterNotification(
    const String& notificationName, const String& senderName, Severity severity, PayloadTypeId payloadTypeId)
{
    if (this->manager != nullptr)
    {
        return this->manager->RegisterNotification(notificationName, senderName, severity, payloadTypeId);
    }
    return this->sending->RegisterNotification(notificationName, senderName, severity, payloadTypeId);
}

void NonBlockingNotificationSendingAdapter::NonBlockingRegisterNotification(const String& notificationName,
    const String& senderName, Severity severity, PayloadTypeId payloadTypeId, Future<NotificationNameId> future)
{
    if (this->manager != nullptr)
    {
        this->manager->NonBlockingRegisterNotification(
            notificationName, senderName, severity, payloadTypeId, std::move(future));
        return;
    }
    this->proxy->NonBlockingRegisterNotification(
        notificationName, senderName, severity, payloadTypeId, std::move(future));
}

void NonBlockingNotificationSendingAdapter::NonBlockingSendNotification(NotificationNameId notificationNameId,
    const DateTime& timestamp, CreatePayloadFunction createPayload, Future<NotificationId> future)
{
    if (this->manager != nullptr)
    {
        this->manager->NonBlockingSendNotification(
            notificationNameId, timestamp, std::move(createPayload), std::move(future));
        return;
    }
    this->proxy->NonBlockingSendNotification(notificationNameId, timestamp, std::move(createPayload), std::move(future));
}

void NonBlockingNotificationSendingAdapter::NonBlockingSendNotification(NotificationNameId notificationNameId,
    const DateTime& timestamp, CreatePayloadRawFunction createPayload, CreatePayloadFunctorArg argument,
    Future<NotificationId> future)
{
    if (this->manager != nullptr)
    {
        this->manager->NonBlockingSendNotification(
            notificationNameId, timestamp, createPayload, std::move(argument), std::move(future));
        return;
    }
    this->proxy->NonBlockingSendNotification(
        notificationNameId, timestamp, createPayload, std::move(argument), std::move(future));
}

void NonBlockingNotificationSendingAdapter::NonBlockingUnregisterNotification(
    NotificationNameId notificationNameId, Future<void> future)
{
    if (this->manager != nullptr)
    {
        this->manager->NonBlockingUnregisterNotification(notificationNameId, std::move(future));
        return;
    }
    this->proxy->NonBlockingUnregisterNotification(notificationNameId, std::move(future));
}

} // namespace Kiv::System::Nm
