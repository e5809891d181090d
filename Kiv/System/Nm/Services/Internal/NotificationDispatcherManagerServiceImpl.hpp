#pragma once

#include "Kiv/System/Nm/Services/Internal/INotificationDispatcherManagerService.hpp"

namespace Kiv::System::Nm::Services::Internal
{

// The broker's registry of dispatchers and of the names each dispatches, for
// the dispatcher of every process. Stateless: each call fetches the broker.
// Served only to the system's own processes.
class NotificationDispatcherManagerServiceImpl : public INotificationDispatcherManagerService
{
public:
    NotificationDispatcherId RegisterDispatcher(const Rsc::Services::RscString<512>& dispatcherName) override;
    void UnregisterDispatcher(NotificationDispatcherId dispatcherId) override;
    void RegisterNotificationDispatch(
        NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId) override;
    void UnregisterNotificationDispatch(
        NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId) override;
    bool ContainsNotificationDispatch(
        NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId) override;
};

} // namespace Kiv::System::Nm::Services::Internal
