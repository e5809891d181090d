#pragma once

#include "Kiv/System/Nm/Services/INotificationManagerService.hpp"

namespace Kiv::System::Nm::Services
{

// The public service of the notification manager (the gRPC gateway's):
// registration by payload type name, sending and the information queries,
// forwarded to the broker of the main process. Its factory puts it behind
// its security stub, so every method is authorised first. Stateless: each
// call fetches the broker.
class NotificationManagerServiceImpl : public INotificationManagerService
{
public:
    // An unknown payload type name gets a new payload type id.
    NotificationNameId RegisterNotification(const Rsc::Services::RscString<512>& notificationName,
        const Rsc::Services::RscString<512>& senderName, Severity severity,
        const Rsc::Services::RscString<512>& payloadTypeName) override;
    void UnregisterNotification(NotificationNameId notificationNameId) override;
    NotificationId SendNotification(NotificationNameId notificationNameId, const DateTime& timestamp,
        const std::vector<Rsc::Services::RscVariant<512>>& fields) override;
    Rsc::Services::RscString<512> GetNotificationName(NotificationNameId notificationNameId) override;
    NotificationNameId GetNotificationNameId(const Rsc::Services::RscString<512>& notificationName) override;
    std::vector<std::uint32_t> GetNotificationNameIdsByStatus(NotificationRegistrationStatus status) override;
    std::vector<std::uint32_t> GetAllKnownNotificationNameIds() override;
    NotificationRegistrationInfo GetNotificationRegistration(NotificationNameId notificationNameId) override;
    PayloadTypeId GetPayloadTypeId(const Rsc::Services::RscString<512>& payloadTypeName) override;
    Rsc::Services::RscString<512> GetPayloadTypeName(PayloadTypeId payloadTypeId) override;
    std::uint64_t GetNumberOfSubmittedNotifications() override;
};

} // namespace Kiv::System::Nm::Services
