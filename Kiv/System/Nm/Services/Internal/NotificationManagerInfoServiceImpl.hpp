#pragma once

#include "Kiv/System/Nm/Services/Internal/INotificationManagerInfoService.hpp"

namespace Kiv::System::Nm::Services::Internal
{

// The broker's lookups of names, registrations and payload types, for the
// notification manager and the dispatcher of every process. Stateless: each
// call fetches the broker. Served only to the system's own processes.
class NotificationManagerInfoServiceImpl : public INotificationManagerInfoService
{
public:
    // A name of 512 characters or more fails with "Input string is too long".
    Rsc::Services::RscString<512> GetNotificationName(NotificationNameId notificationNameId) override;
    NotificationNameId GetNotificationNameId(const Rsc::Services::RscString<512>& notificationName) override;
    std::vector<std::uint32_t> GetNotificationNameIdsByStatus(NotificationRegistrationStatus status) override;
    std::vector<std::uint32_t> GetAllKnownNotificationNameIds() override;
    NotificationRegistrationInfo GetNotificationRegistration(NotificationNameId notificationNameId) override;
    PayloadTypeId GetPayloadTypeId(const Rsc::Services::RscString<512>& payloadTypeName) override;
    Rsc::Services::RscString<512> GetPayloadTypeName(PayloadTypeId payloadTypeId) override;
    std::uint64_t GetNumberOfSubmittedNotifications() override;
};

} // namespace Kiv::System::Nm::Services::Internal
