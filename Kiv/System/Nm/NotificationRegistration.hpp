#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/DateTime.hpp"
#include "Kiv/System/Nm/INotificationSending.hpp"
#include "Kiv/System/Nm/NotificationId.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"
#include "Kiv/System/Nm/NotificationRegistrationBase.hpp"
#include "Kiv/System/Nm/Severity.hpp"

#include <utility>

namespace Kiv::System::Nm
{

// A notification name registered for payloads of type T from construction
// until Dispose or destruction; sends T built from the arguments given.
template <class T>
class NotificationRegistration : public NotificationRegistrationBase<NotificationRegistration<T>>
{
    using Base = NotificationRegistrationBase<NotificationRegistration<T>>;

public:
    // Registers at once; the failures of RegisterNotification pass on.
    NotificationRegistration(
        const String& notificationName, const String& senderName, Severity severity, INotificationSending& sending)
        : Base(notificationName, senderName, severity), sending(&sending)
    {
        notificationNameId =
            sending.RegisterNotification(notificationName, senderName, severity, T::GetPayloadTypeId());
    }
    ~NotificationRegistration() override { this->Dispose(); }

    NotificationNameId GetNotificationNameId() const override { return notificationNameId; }

    // The id 0, sending nothing, once the registration is disposed.
    template <class... Args>
    NotificationId SendNotification(Args&&... payloadArguments)
    {
        return SendNotificationWithTimestamp(DateTime::GetUtcNow(), std::forward<Args>(payloadArguments)...);
    }

    template <class... Args>
    NotificationId SendNotificationWithTimestamp(const DateTime& timestamp, Args&&... payloadArguments)
    {
        if (sending == nullptr || !notificationNameId.IsValid())
        {
            return NotificationId();
        }
        const T payload(std::forward<Args>(payloadArguments)...);
        return sending->SendNotification(notificationNameId, timestamp, payload);
    }

protected:
    void DisposeImpl() override
    {
        if (sending != nullptr && notificationNameId.IsValid())
        {
            sending->UnregisterNotification(notificationNameId);
            notificationNameId = NotificationNameId();
        }
    }

private:
    INotificationSending* sending;
    NotificationNameId notificationNameId;
};

} // namespace Kiv::System::Nm
