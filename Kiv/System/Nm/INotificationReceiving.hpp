#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Nm/INotificationSubscriber.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"

namespace Kiv::System::Nm
{

// Subscribing objects to a notification name and to every name below it.
class INotificationReceiving
{
public:
    virtual ~INotificationReceiving() = default;

    virtual NotificationNameId Subscribe(const String& notificationName, INotificationSubscriber* subscriber) = 0;
    virtual void Unsubscribe(NotificationNameId notificationNameId, INotificationSubscriber* subscriber) = 0;
    virtual void UnsubscribeFromAll(INotificationSubscriber* subscriber) = 0;
};

} // namespace Kiv::System::Nm
