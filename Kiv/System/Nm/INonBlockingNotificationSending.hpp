#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/DateTime.hpp"
#include "Kiv/System/Nm/Future.hpp"
#include "Kiv/System/Nm/IPayload.hpp"
#include "Kiv/System/Nm/NotificationId.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"
#include "Kiv/System/Nm/PayloadTypeId.hpp"
#include "Kiv/System/Nm/Severity.hpp"
#include "Kiv/System/Rsc/Services/RscVariant.hpp"

#include <vector>

namespace Kiv::System::Nm
{

// The operations of INotificationSending handed to a queue: each returns at
// once with a future that a background thread completes. An invalid future
// means the operation was not queued.
class INonBlockingNotificationSending
{
public:
    virtual ~INonBlockingNotificationSending() = default;

    virtual Future<NotificationNameId> NonBlockingRegisterNotification(const String& notificationName,
        const String& senderName, Severity severity, PayloadTypeId payloadTypeId) = 0;
    virtual Future<void> NonBlockingUnregisterNotification(NotificationNameId notificationNameId) = 0;
    virtual Future<NotificationId> NonBlockingSendNotification(NotificationNameId notificationNameId,
        const DateTime& timestamp, const std::vector<Kiv::System::Rsc::Services::RscVariant<512>>& fields) = 0;
    virtual Future<NotificationId> NonBlockingSendNotification(
        NotificationNameId notificationNameId, const DateTime& timestamp, const IPayload& payload) = 0;
};

} // namespace Kiv::System::Nm
