#include "Kiv/System/Nm/Services/Internal/NotificationDispatcherManagerServiceImpl.hpp"

#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationBroker.hpp"
#include "Kiv/System/Nm/Internal/ServedSingleton.hpp"
#include "Kiv/System/Nm/Services/Internal/SystemProcessCallerCheck.hpp"

namespace Kiv::System::Nm::Services::Internal
{

namespace
{

using ServedBroker = Nm::Internal::ServedSingleton<Nm::Internal::NotificationBroker::NotificationBroker>;

constexpr const char* ServiceName = "Kiv.System.Nm.Services.Internal.INotificationDispatcherManagerService";

} // namespace

NotificationDispatcherId NotificationDispatcherManagerServiceImpl::RegisterDispatcher(
    const Rsc::Services::RscString<512>& dispatcherName)
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(ServiceName, "RegisterDispatcher");
    const ServedBroker::Pin broker;
    return broker->RegisterDispatcher(dispatcherName.ToString());
}

void NotificationDispatcherManagerServiceImpl::UnregisterDispatcher(NotificationDispatcherId dispatcherId)
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(ServiceName, "UnregisterDispatcher");
    const ServedBroker::Pin broker;
    broker->UnregisterDispatcher(dispatcherId);
}

void NotificationDispatcherManagerServiceImpl::RegisterNotificationDispatch(
    NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId)
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(ServiceName, "RegisterNotificationDispatch");
    const ServedBroker::Pin broker;
    broker->RegisterNotificationDispatch(notificationNameId, dispatcherId);
}

void NotificationDispatcherManagerServiceImpl::UnregisterNotificationDispatch(
    NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId)
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(ServiceName, "UnregisterNotificationDispatch");
    const ServedBroker::Pin broker;
    broker->UnregisterNotificationDispatch(notificationNameId, dispatcherId);
}

bool NotificationDispatcherManagerServiceImpl::ContainsNotificationDispatch(
    NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId)
{
    SystemProcessCallerCheck::EnsureCallerIsSystemProcess(ServiceName, "ContainsNotificationDispatch");
    const ServedBroker::Pin broker;
    return broker->ContainsNotificationDispatch(notificationNameId, dispatcherId);
}

} // namespace Kiv::System::Nm::Services::Internal
