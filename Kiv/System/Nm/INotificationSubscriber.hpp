#pragma once

#include "Kiv/System/Nm/Notification.hpp"

namespace Kiv::System::Nm
{

// A receiver of notifications, known to the dispatcher by its address.
class INotificationSubscriber
{
public:
    virtual ~INotificationSubscriber() = default;

    virtual void Notify(const Notification& notification) = 0;
};

} // namespace Kiv::System::Nm
