#pragma once

#include "Kiv/System/Nm/Notification.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"

#include <vector>

namespace Kiv::System::Nm::Internal::NotificationDispatcher
{

// The receiving end of one process as the broker sees it: the broker hands it
// each notification with the ids of the names (the notification's own and its
// parents') that this process dispatches.
class INotificationDispatcher
{
public:
    virtual ~INotificationDispatcher() = default;

    virtual void Dispatch(const Notification& notification, const std::vector<NotificationNameId>& notificationNameIds) = 0;
};

} // namespace Kiv::System::Nm::Internal::NotificationDispatcher
