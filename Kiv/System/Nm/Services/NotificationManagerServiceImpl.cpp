#include "Kiv/System/Nm/Services/NotificationManagerServiceImpl.hpp"

#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationBroker.hpp"
#include "Kiv/System/Nm/Internal/ServedSingleton.hpp"

namespace Kiv::System::Nm::Services
{

namespace
{

using ServedBroker = Nm::Internal::ServedSingleton<Nm::Internal::NotificationBroker::NotificationBroker>;
using Rsc::Services::RscString;

std::vector<std::uint32_t> ToRawIds(const std::vector<NotificationNameId>& ids)
{
    std::vector<std::uint32_t> raw;
    raw.reserve(ids.size());
    for (const NotificationNameId id : ids)
    {
        raw.push_back(id.GetValue());
    }
    return raw;
}

} // namespace

NotificationNameId NotificationManagerServiceImpl::RegisterNotification(const RscString<512>& notificationName,
    const RscString<512>& senderName, Severity severity, const RscString<512>& payloadTypeName)
{
    const ServedBroker::Pin broker;
    const PayloadTypeId payloadTypeId = broker->GetPayloadTypeId(payloadTypeName.ToString());
    return broker->RegisterNotification(notificationName.ToString(), senderName.ToString(), severity, payloadTypeId);
}

void NotificationManagerServiceImpl::UnregisterNotification(NotificationNameId notificationNameId)
{
    const ServedBroker::Pin broker;
    broker->UnregisterNotification(notificationNameId);
}

NotificationId NotificationManagerServiceImpl::SendNotification(NotificationNameId notificationNameId,
    const DateTime& timestamp, const std::vector<Rsc::Services::RscVariant<512>>& fields)
{
    const ServedBroker::Pin broker;
    return broker->SendNotification(notificationNameId, timestamp, fields);
}

RscString<512> NotificationManagerServiceImpl::GetNotificationName(NotificationNameId notificationNameId)
{
    const ServedBroker::Pin broker;
    return RscString<512>(broker->GetNotificationName(notificationNameId));
}

NotificationNameId NotificationManagerServiceImpl::GetNotificationNameId(const RscString<512>& notificationName)
{
    const ServedBroker::Pin broker;
    return broker->GetNotificationNameId(notificationName.ToString());
}

std::vector<std::uint32_t> NotificationManagerServiceImpl::GetNotificationNameIdsByStatus(
    NotificationRegistrationStatus status)
{
    const ServedBroker::Pin broker;
    return ToRawIds(broker->GetNotificationNameIdsByStatus(status));
}

std::vector<std::uint32_t> NotificationManagerServiceImpl::GetAllKnownNotificationNameIds()
{
    const ServedBroker::Pin broker;
    return ToRawIds(broker->GetAllKnownNotificationNameIds());
}

NotificationRegistrationInfo NotificationManagerServiceImpl::GetNotificationRegistration(
    NotificationNameId notificationNameId)
{
    const ServedBroker::Pin broker;
    return broker->GetNotificationRegistration(notificationNameId);
}

PayloadTypeId NotificationManagerServiceImpl::GetPayloadTypeId(const RscString<512>& payloadTypeName)
{
    const ServedBroker::Pin broker;
    return broker->GetPayloadTypeId(payloadTypeName.ToString());
}

RscString<512> NotificationManagerServiceImpl::GetPayloadTypeName(PayloadTypeId payloadTypeId)
{
    const ServedBroker::Pin broker;
    return RscString<512>(broker->GetPayloadTypeName(payloadTypeId));
}

std::uint64_t NotificationManagerServiceImpl::GetNumberOfSubmittedNotifications()
{
    const ServedBroker::Pin broker;
    return broker->GetNumberOfSubmittedNotifications();
}

} // namespace Kiv::System::Nm::Services
