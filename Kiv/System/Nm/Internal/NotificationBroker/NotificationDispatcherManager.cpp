#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationDispatcherManager.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Nm/Services/Internal/INotificationDispatcherService.hpp"
#include "Kiv/System/Nm/Services/Internal/NotificationDispatcherServiceProxyFactory.hpp"
#include "Kiv/System/Rsc/ServiceManager.hpp"
#include "Kiv/TypeName.hpp"

#include <mutex>
#include <utility>

namespace Kiv::System::Nm::Internal::NotificationBroker
{

using Commons::InvalidOperationException;
using Commons::Threading::Mutex;
using Services::Internal::INotificationDispatcherService;
using Services::Internal::NotificationDispatcherServiceProxyFactory;

NotificationDispatcherManager::NotificationDispatcherManager()
    : NotificationDispatcherManager(&NotificationDispatcherManager::ResolveThroughServiceManager)
{
}

NotificationDispatcherManager::NotificationDispatcherManager(DispatcherServiceResolver resolver)
    : resolver(resolver ? std::move(resolver) : &NotificationDispatcherManager::ResolveThroughServiceManager)
{
}

NotificationDispatcherManager::~NotificationDispatcherManager() = default;

NotificationDispatcherId NotificationDispatcherManager::RegisterDispatcher(const String& dispatcherName)
{
    const DispatcherServicePtr service = this->GetNotificationDispatcherService(dispatcherName);
    return this->dispatcherRepository.Add(dispatcherName, service);
}

void NotificationDispatcherManager::UnregisterDispatcher(NotificationDispatcherId dispatcherId)
{
    // Entries left behind would name a dispatcher that no longer exists, and
    // the broker thread would look it up for every matching notification.
    std::lock_guard<Mutex> guard(this->dispatchMutex);
    this->dispatcherRepository.Remove(dispatcherId);
    this->dispatchTable.RemoveDispatcher(dispatcherId);
}

void NotificationDispatcherManager::RegisterNotificationDispatch(
    NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId)
{
    // Two callers registering the same pair must not both pass the check:
    // the second add would fail as a duplicate.
    std::lock_guard<Mutex> guard(this->dispatchMutex);
    if (!this->dispatchTable.Contains(notificationNameId, dispatcherId))
    {
        this->dispatchTable.Add(notificationNameId, dispatcherId);
    }
}

void NotificationDispatcherManager::UnregisterNotificationDispatch(
    NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId)
{
    this->dispatchTable.Remove(notificationNameId, dispatcherId);
}

bool NotificationDispatcherManager::ContainsNotificationDispatch(
    NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId)
{
    return this->dispatchTable.Contains(notificationNameId, dispatcherId);
}

bool NotificationDispatcherManager::HasDispatcherFor(NotificationNameId notificationNameId) const
{
    return this->dispatchTable.Contains(notificationNameId);
}

const NotificationDispatcherRepository& NotificationDispatcherManager::GetDispatcherRepository() const
{
    return this->dispatcherRepository;
}

const NotificationDispatchingRepository& NotificationDispatcherManager::GetDispatchTable() const
{
    return this->dispatchTable;
}

NotificationDispatcherManager::DispatcherServicePtr NotificationDispatcherManager::GetNotificationDispatcherService(
    const String& dispatcherName) const
{
    DispatcherServicePtr service = this->resolver(dispatcherName);
    if (service == nullptr)
    {
        throw InvalidOperationException("Could not retrieve service '{0}' from service provider '{1}'.",
            TypeName<INotificationDispatcherService>(), dispatcherName);
    }
    return service;
}

NotificationDispatcherManager::DispatcherServicePtr NotificationDispatcherManager::ResolveThroughServiceManager(
    const String& dispatcherName)
{
    // Raises for a service nobody offers and for one that is no dispatcher
    // service, with the messages the callers expect.
    return Rsc::ServiceManager::GetService<INotificationDispatcherService, NotificationDispatcherServiceProxyFactory>(
        dispatcherName.c_str());
}

} // namespace Kiv::System::Nm::Internal::NotificationBroker
