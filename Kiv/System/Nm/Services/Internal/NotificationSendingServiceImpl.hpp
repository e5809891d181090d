#pragma once

#include "Kiv/System/Nm/Services/Internal/INotificationSendingService.hpp"

namespace Kiv::System::Nm::Services::Internal
{

// Registering, unregistering and sending at the broker of the main process,
// for the notification manager of every process. Stateless: each call
// fetches the broker. Served only to the system's own processes.
class NotificationSendingServiceImpl : public INotificationSendingService
{
public:
    NotificationNameId RegisterNotification(const Rsc::Services::RscString<512>& notificationName,
        const Rsc::Services::RscString<512>& senderName, Severity severity, PayloadTypeId payloadTypeId) override;
    void UnregisterNotification(NotificationNameId notificationNameId) override;
    // 0 when the broker's queue is full.
    NotificationId SendNotification(NotificationNameId notificationNameId, const DateTime& timestamp,
        const std::vector<Rsc::Services::RscVariant<512>>& fields) override;
};

} // namespace Kiv::System::Nm::Services::Internal
