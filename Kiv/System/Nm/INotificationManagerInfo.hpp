#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"
#include "Kiv/System/Nm/NotificationRegistrationInfo.hpp"
#include "Kiv/System/Nm/NotificationRegistrationStatus.hpp"
#include "Kiv/System/Nm/PayloadTypeId.hpp"

#include <cstdint>
#include <vector>

namespace Kiv::System::Nm
{

// What the broker knows of notification names, payload types and sent
// notifications.
class INotificationManagerInfo
{
public:
    virtual ~INotificationManagerInfo() = default;

    virtual String GetNotificationName(NotificationNameId notificationNameId) const = 0;
    virtual NotificationNameId GetNotificationNameId(const String& notificationName) = 0;
    virtual std::vector<NotificationNameId> GetNotificationNameIdsByStatus(
        NotificationRegistrationStatus status) const = 0;
    virtual std::vector<NotificationNameId> GetAllKnownNotificationNameIds() const = 0;
    virtual NotificationRegistrationInfo GetNotificationRegistration(NotificationNameId notificationNameId) const = 0;
    virtual PayloadTypeId GetPayloadTypeId(const String& payloadTypeName) = 0;
    virtual String GetPayloadTypeName(PayloadTypeId payloadTypeId) const = 0;
    virtual std::uint64_t GetNumberOfSubmittedNotifications() const = 0;
};

} // namespace Kiv::System::Nm
