#include "Kiv/System/Nm/Services/Internal/NotificationManagerInfoServiceImpl.hpp"

#include "Kiv/System/Nm/Services/Internal/BrokerQueries.hpp"
#include "Kiv/System/Nm/Services/Internal/SystemProcessCallerCheck.hpp"

namespace Kiv::System::Nm::Services::Internal
{

namespace
{

using Rsc::Services::RscString;

constexpr const char* ServiceName = "Kiv.System.Nm.Services.Internal.INotificationManagerInfoService";

} // namespace

RscString<512> NotificationManagerInfoServiceImpl::GetNotificationName(NotificationNameId notificationNameId)
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(ServiceName, "GetNotificationName");
    return BrokerQueries::GetNotificationName(notificationNameId);
}

NotificationNameId NotificationManagerInfoServiceImpl::GetNotificationNameId(const RscString<512>& notificationName)
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(ServiceName, "GetNotificationNameId");
    return BrokerQueries::GetNotificationNameId(notificationName);
}

std::vector<std::uint32_t> NotificationManagerInfoServiceImpl::GetNotificationNameIdsByStatus(
    NotificationRegistrationStatus status)
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(ServiceName, "GetNotificationNameIdsByStatus");
    return BrokerQueries::GetNotificationNameIdsByStatus(status);
}

std::vector<std::uint32_t> NotificationManagerInfoServiceImpl::GetAllKnownNotificationNameIds()
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(ServiceName, "GetAllKnownNotificationNameIds");
    return BrokerQueries::GetAllKnownNotificationNameIds();
}

NotificationRegistrationInfo NotificationManagerInfoServiceImpl::GetNotificationRegistration(
    NotificationNameId notificationNameId)
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(ServiceName, "GetNotificationRegistration");
    return BrokerQueries::GetNotificationRegistration(notificationNameId);
}

PayloadTypeId NotificationManagerInfoServiceImpl::GetPayloadTypeId(const RscString<512>& payloadTypeName)
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(ServiceName, "GetPayloadTypeId");
    return BrokerQueries::GetPayloadTypeId(payloadTypeName);
}

RscString<512> NotificationManagerInfoServiceImpl::GetPayloadTypeName(PayloadTypeId payloadTypeId)
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(ServiceName, "GetPayloadTypeName");
    return BrokerQueries::GetPayloadTypeName(payloadTypeId);
}

std::uint64_t NotificationManagerInfoServiceImpl::GetNumberOfSubmittedNotifications()
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(ServiceName, "GetNumberOfSubmittedNotifications");
    return BrokerQueries::GetNumberOfSubmittedNotifications();
}

} // namespace Kiv::System::Nm::Services::Internal
