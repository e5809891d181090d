#include "Kiv/System/Nm/Services/NotificationManagerServiceImpl.hpp"

#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationBroker.hpp"
#include "Kiv/System/Nm/Internal/ServedSingleton.hpp"
#include "Kiv/System/Nm/Services/Internal/BrokerQueries.hpp"

namespace Kiv::System::Nm::Services
{

namespace
{

using ServedBroker = Nm::Internal::ServedSingleton<Nm::Internal::NotificationBroker::NotificationBroker>;
using Internal::BrokerQueries;
using Rsc::Services::RscString;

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
    return BrokerQueries::GetNotificationName(notificationNameId);
}

NotificationNameId NotificationManagerServiceImpl::GetNotificationNameId(const RscString<512>& notificationName)
{
    return BrokerQueries::GetNotificationNameId(notificationName);
}

std::vector<std::uint32_t> NotificationManagerServiceImpl::GetNotificationNameIdsByStatus(
    NotificationRegistrationStatus status)
{
    return BrokerQueries::GetNotificationNameIdsByStatus(status);
}

std::vector<std::uint32_t> NotificationManagerServiceImpl::GetAllKnownNotificationNameIds()
{
    return BrokerQueries::GetAllKnownNotificationNameIds();
}

NotificationRegistrationInfo NotificationManagerServiceImpl::GetNotificationRegistration(
    NotificationNameId notificationNameId)
{
    return BrokerQueries::GetNotificationRegistration(notificationNameId);
}

PayloadTypeId NotificationManagerServiceImpl::GetPayloadTypeId(const RscString<512>& payloadTypeName)
{
    return BrokerQueries::GetPayloadTypeId(payloadTypeName);
}

RscString<512> NotificationManagerServiceImpl::GetPayloadTypeName(PayloadTypeId payloadTypeId)
{
    return BrokerQueries::GetPayloadTypeName(payloadTypeId);
}

std::uint64_t NotificationManagerServiceImpl::GetNumberOfSubmittedNotifications()
{
    return BrokerQueries::GetNumberOfSubmittedNotifications();
}

} // namespace Kiv::System::Nm::Services
