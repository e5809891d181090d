#include "Kiv/System/Nm/Services/Internal/NotificationManagerInfoServiceImpl.hpp"

#include "Kiv/System/Nm/IdType.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationBroker.hpp"
#include "Kiv/System/Nm/Internal/ServedSingleton.hpp"
#include "Kiv/System/Nm/Services/Internal/SystemProcessCallerCheck.hpp"

namespace Kiv::System::Nm::Services::Internal
{

namespace
{

using ServedBroker = Nm::Internal::ServedSingleton<Nm::Internal::NotificationBroker::NotificationBroker>;
using Rsc::Services::RscString;

constexpr const char* ServiceName = "Kiv.System.Nm.Services.Internal.INotificationManagerInfoService";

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

RscString<512> NotificationManagerInfoServiceImpl::GetNotificationName(NotificationNameId notificationNameId)
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(ServiceName, "GetNotificationName");
    const ServedBroker::Pin broker;
    return RscString<512>(broker->GetNotificationName(notificationNameId));
}

NotificationNameId NotificationManagerInfoServiceImpl::GetNotificationNameId(const RscString<512>& notificationName)
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(ServiceName, "GetNotificationNameId");
    const ServedBroker::Pin broker;
    return broker->GetNotificationNameId(notificationName.ToString());
}

std::vector<std::uint32_t> NotificationManagerInfoServiceImpl::GetNotificationNameIdsByStatus(
    NotificationRegistrationStatus status)
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(ServiceName, "GetNotificationNameIdsByStatus");
    const ServedBroker::Pin broker;
    return ToRawIds(broker->GetNotificationNameIdsByStatus(status));
}

std::vector<std::uint32_t> NotificationManagerInfoServiceImpl::GetAllKnownNotificationNameIds()
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(ServiceName, "GetAllKnownNotificationNameIds");
    const ServedBroker::Pin broker;
    return ToRawIds(broker->GetAllKnownNotificationNameIds());
}

NotificationRegistrationInfo NotificationManagerInfoServiceImpl::GetNotificationRegistration(
    NotificationNameId notificationNameId)
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(ServiceName, "GetNotificationRegistration");
    const ServedBroker::Pin broker;
    return broker->GetNotificationRegistration(notificationNameId);
}

PayloadTypeId NotificationManagerInfoServiceImpl::GetPayloadTypeId(const RscString<512>& payloadTypeName)
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(ServiceName, "GetPayloadTypeId");
    const ServedBroker::Pin broker;
    return broker->GetPayloadTypeId(payloadTypeName.ToString());
}

RscString<512> NotificationManagerInfoServiceImpl::GetPayloadTypeName(PayloadTypeId payloadTypeId)
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(ServiceName, "GetPayloadTypeName");
    const ServedBroker::Pin broker;
    return RscString<512>(broker->GetPayloadTypeName(payloadTypeId));
}

std::uint64_t NotificationManagerInfoServiceImpl::GetNumberOfSubmittedNotifications()
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(ServiceName, "GetNumberOfSubmittedNotifications");
    const ServedBroker::Pin broker;
    return broker->GetNumberOfSubmittedNotifications();
}

} // namespace Kiv::System::Nm::Services::Internal
