#include "Kiv/System/Nm/Services/Internal/NotificationSendingServiceImpl.hpp"

#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationBroker.hpp"
#include "Kiv/System/Nm/Internal/ServedSingleton.hpp"
#include "Kiv/System/Nm/Services/Internal/SystemProcessCallerCheck.hpp"

namespace Kiv::System::Nm::Services::Internal
{

namespace
{

using ServedBroker = Nm::Internal::ServedSingleton<Nm::Internal::NotificationBroker::NotificationBroker>;

constexpr const char* ServiceName = "Kiv.System.Nm.Services.Internal.INotificationSendingService";

} // namespace

NotificationNameId NotificationSendingServiceImpl::RegisterNotification(
    const Rsc::Services::RscString<512>& notificationName, const Rsc::Services::RscString<512>& senderName,
    Severity severity, PayloadTypeId payloadTypeId)
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(ServiceName, "RegisterNotification");
    const ServedBroker::Pin broker;
    return broker->RegisterNotification(notificationName.ToString(), senderName.ToString(), severity, payloadTypeId);
}

void NotificationSendingServiceImpl::UnregisterNotification(NotificationNameId notificationNameId)
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(ServiceName, "UnregisterNotification");
    const ServedBroker::Pin broker;
    broker->UnregisterNotification(notificationNameId);
}

NotificationId NotificationSendingServiceImpl::SendNotification(NotificationNameId notificationNameId,
    const DateTime& timestamp, const std::vector<Rsc::Services::RscVariant<512>>& fields)
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(ServiceName, "SendNotification");
    const ServedBroker::Pin broker;
    return broker->SendNotification(notificationNameId, timestamp, fields);
}

} // namespace Kiv::System::Nm::Services::Internal
