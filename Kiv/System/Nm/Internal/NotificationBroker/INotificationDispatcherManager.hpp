#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Nm/NotificationDispatcherId.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"

namespace Kiv::System::Nm::Internal::NotificationBroker
{

// The broker's register of the dispatchers of all processes and of the
// notification names each of them wants.
class INotificationDispatcherManager
{
public:
    virtual ~INotificationDispatcherManager() = default;

    virtual NotificationDispatcherId RegisterDispatcher(const String& dispatcherName) = 0;
    virtual void UnregisterDispatcher(NotificationDispatcherId dispatcherId) = 0;
    virtual void RegisterNotificationDispatch(
        NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId) = 0;
    virtual void UnregisterNotificationDispatch(
        NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId) = 0;
    virtual bool ContainsNotificationDispatch(
        NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId) = 0;
};

} // namespace Kiv::System::Nm::Internal::NotificationBroker
