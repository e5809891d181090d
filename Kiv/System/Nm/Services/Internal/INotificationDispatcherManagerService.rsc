# How the dispatcher of each process registers with the broker and tells it
# which notification names it dispatches.
service Kiv::System::Nm::Services::Internal::INotificationDispatcherManagerService
provider "Kiv"
factory
include "Kiv/System/Nm/NotificationDispatcherId.hpp"
include "Kiv/System/Nm/NotificationNameId.hpp"
scalar NotificationDispatcherId NotificationNameId

method NotificationDispatcherId RegisterDispatcher(in RscString<512> dispatcherName)
method void UnregisterDispatcher(in NotificationDispatcherId dispatcherId)
method void RegisterNotificationDispatch(in NotificationNameId notificationNameId, in NotificationDispatcherId dispatcherId)
method void UnregisterNotificationDispatch(in NotificationNameId notificationNameId, in NotificationDispatcherId dispatcherId)
method bool ContainsNotificationDispatch(in NotificationNameId notificationNameId, in NotificationDispatcherId dispatcherId)
