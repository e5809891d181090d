#include "Kiv/System/Nm/Services/Internal/BrokerQueries.hpp"

#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationBroker.hpp"
#include "Kiv/System/Nm/Internal/ServedSingleton.hpp"

namespace Kiv::System::Nm::Services::Internal
{

namespace
{

using ServedBroker = Nm::Internal::ServedSingleton<Nm::Internal::NotificationBroker::NotificationBroker>;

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

using Rsc::Services::RscString;

RscString<512> BrokerQueries::GetNotificationName(NotificationNameId notificationNameId)
{
    const ServedBroker::Pin broker;
    return RscString<512>(broker->GetNotificationName(notificationNameId));
}

NotificationNameId BrokerQueries::GetNotificationNameId(const RscString<512>& notificationName)
{
    const ServedBroker::Pin broker;
    return broker->GetNotificationNameId(notificationName.ToString());
}

std::vector<std::uint32_t> BrokerQueries::GetNotificationNameIdsByStatus(NotificationRegistrationStatus status)
{
    const ServedBroker::Pin broker;
    return ToRawIds(broker->GetNotificationNameIdsByStatus(status));
}

std::vector<std::uint32_t> BrokerQueries::GetAllKnownNotificationNameIds()
{
    const ServedBroker::Pin broker;
    return ToRawIds(broker->GetAllKnownNotificationNameIds());
}

NotificationRegistrationInfo BrokerQueries::GetNotificationRegistration(NotificationNameId notificationNameId)
{
    const ServedBroker::Pin broker;
    return broker->GetNotificationRegistration(notificationNameId);
}

PayloadTypeId BrokerQueries::GetPayloadTypeId(const RscString<512>& payloadTypeName)
{
    const ServedBroker::Pin broker;
    return broker->GetPayloadTypeId(payloadTypeName.ToString());
}

RscString<512> BrokerQueries::GetPayloadTypeName(PayloadTypeId payloadTypeId)
{
    const ServedBroker::Pin broker;
    return RscString<512>(broker->GetPayloadTypeName(payloadTypeId));
}

std::uint64_t BrokerQueries::GetNumberOfSubmittedNotifications()
{
    const ServedBroker::Pin broker;
    return broker->GetNumberOfSubmittedNotifications();
}

} // namespace Kiv::System::Nm::Services::Internal
