#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Threading/Mutex.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/INotificationDispatcherManager.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationDispatcherRepository.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationDispatchingRepository.hpp"
#include "Kiv/System/Nm/NotificationDispatcherId.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"

#include <functional>
#include <memory>

namespace Kiv::System::Nm::Services::Internal
{
class INotificationDispatcherService;
} // namespace Kiv::System::Nm::Services::Internal

namespace Kiv::System::Nm::Internal::NotificationBroker
{

// The dispatchers of all processes and the dispatch table: which notification
// name ids each dispatcher wants. The broker thread reads both repositories.
//
// A dispatcher is reached through the dispatcher service that its process
// publishes under the process's name; the resolver turns that name into the
// service. By default it asks the process's service manager (the in-process
// implementation for the own process, a proxy for any other).
//
// Locking: each repository locks itself. dispatchMutex makes the changes of
// the dispatch table that consist of two repository steps (check and add; the
// removal of a dispatcher with its entries) single steps towards each other.
// It is taken before a repository's mutex, never after one.
class NotificationDispatcherManager : public INotificationDispatcherManager
{
public:
    using DispatcherServicePtr = std::shared_ptr<Services::Internal::INotificationDispatcherService>;
    // The service of the named dispatcher. Failures pass to the caller of
    // RegisterDispatcher; a null result counts as not found.
    using DispatcherServiceResolver = std::function<DispatcherServicePtr(const String& dispatcherName)>;

    NotificationDispatcherManager();
    explicit NotificationDispatcherManager(DispatcherServiceResolver resolver);
    ~NotificationDispatcherManager() override;

    NotificationDispatcherManager(const NotificationDispatcherManager&) = delete;
    NotificationDispatcherManager& operator=(const NotificationDispatcherManager&) = delete;

    // Resolves the service first; a dispatcher whose service cannot be found
    // is not registered.
    NotificationDispatcherId RegisterDispatcher(const String& dispatcherName) override;
    // Removes the dispatcher and every dispatch entry it has.
    void UnregisterDispatcher(NotificationDispatcherId dispatcherId) override;
    // A pair held already is left as it is.
    void RegisterNotificationDispatch(
        NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId) override;
    void UnregisterNotificationDispatch(
        NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId) override;
    bool ContainsNotificationDispatch(
        NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId) override;

    // Whether any dispatcher wants the name id.
    bool HasDispatcherFor(NotificationNameId notificationNameId) const;

    const NotificationDispatcherRepository& GetDispatcherRepository() const;
    const NotificationDispatchingRepository& GetDispatchTable() const;

    // InvalidOperationException "Could not retrieve service '{0}' from service
    // provider '{1}'." when nobody offers it, InvalidCastException when the
    // service found is not a dispatcher service.
    DispatcherServicePtr GetNotificationDispatcherService(const String& dispatcherName) const;

    // The resolver of the process: the service manager.
    static DispatcherServicePtr ResolveThroughServiceManager(const String& dispatcherName);

private:
    NotificationDispatcherRepository dispatcherRepository;
    NotificationDispatchingRepository dispatchTable;
    DispatcherServiceResolver resolver;
    Commons::Threading::Mutex dispatchMutex{true};
};

} // namespace Kiv::System::Nm::Internal::NotificationBroker
