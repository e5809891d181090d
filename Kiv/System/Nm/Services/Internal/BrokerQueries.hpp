#pragma once

#include "Kiv/System/Nm/NotificationNameId.hpp"
#include "Kiv/System/Nm/NotificationRegistrationInfo.hpp"
#include "Kiv/System/Nm/NotificationRegistrationStatus.hpp"
#include "Kiv/System/Nm/PayloadTypeId.hpp"
#include "Kiv/System/Rsc/Services/RscString.hpp"

#include <cstdint>
#include <vector>

namespace Kiv::System::Nm::Services::Internal
{

// The broker's information queries in the form the services answer them, for
// the public service and for the internal one of the system's processes. Each
// pins the broker for the one call, so a broker being disposed stays until
// the query returns.
class BrokerQueries
{
public:
    // A name of 512 characters or more fails with "Input string is too long".
    static Rsc::Services::RscString<512> GetNotificationName(NotificationNameId notificationNameId);
    static NotificationNameId GetNotificationNameId(const Rsc::Services::RscString<512>& notificationName);
    static std::vector<std::uint32_t> GetNotificationNameIdsByStatus(NotificationRegistrationStatus status);
    static std::vector<std::uint32_t> GetAllKnownNotificationNameIds();
    static NotificationRegistrationInfo GetNotificationRegistration(NotificationNameId notificationNameId);
    static PayloadTypeId GetPayloadTypeId(const Rsc::Services::RscString<512>& payloadTypeName);
    static Rsc::Services::RscString<512> GetPayloadTypeName(PayloadTypeId payloadTypeId);
    static std::uint64_t GetNumberOfSubmittedNotifications();
};

} // namespace Kiv::System::Nm::Services::Internal
