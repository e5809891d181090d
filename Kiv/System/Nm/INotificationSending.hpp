#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/DateTime.hpp"
#include "Kiv/System/Nm/IPayload.hpp"
#include "Kiv/System/Nm/NotificationId.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"
#include "Kiv/System/Nm/PayloadTypeId.hpp"
#include "Kiv/System/Nm/Severity.hpp"
#include "Kiv/System/Rsc/Services/RscVariant.hpp"

#include <vector>

namespace Kiv::System::Nm
{

// Registering notification names and sending notifications, waiting for the
// broker's answer. A notification id of 0 means the broker did not accept it.
class INotificationSending
{
public:
    virtual ~INotificationSending() = default;

    virtual NotificationNameId RegisterNotification(const String& notificationName, const String& senderName,
        Severity severity, PayloadTypeId payloadTypeId) = 0;
    virtual void UnregisterNotification(NotificationNameId notificationNameId) = 0;
    virtual NotificationId SendNotification(NotificationNameId notificationNameId, const DateTime& timestamp,
        const std::vector<Kiv::System::Rsc::Services::RscVariant<512>>& fields) = 0;
    virtual NotificationId SendNotification(
        NotificationNameId notificationNameId, const DateTime& timestamp, const IPayload& payload) = 0;
};

} // namespace Kiv::System::Nm
