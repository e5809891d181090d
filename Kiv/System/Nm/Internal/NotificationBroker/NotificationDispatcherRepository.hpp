#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Threading/Mutex.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/IdCounter.hpp"
#include "Kiv/System/Nm/Internal/Repository.hpp"
#include "Kiv/System/Nm/NotificationDispatcherId.hpp"

#include <cstddef>
#include <memory>
#include <unordered_map>

namespace Kiv::System::Nm::Services::Internal
{
class INotificationDispatcherService;
} // namespace Kiv::System::Nm::Services::Internal

namespace Kiv::System::Nm::Internal::NotificationBroker
{

// One registered dispatcher: its process's name and the service through which
// the broker reaches it. Two entries are equal when both the names are equal
// and they hold the same service object.
struct NotificationDispatcherRepositoryEntry
{
    String dispatcherName;
    std::shared_ptr<Services::Internal::INotificationDispatcherService> dispatcherService;

    bool operator==(const NotificationDispatcherRepositoryEntry& other) const
    {
        return this->dispatcherName == other.dispatcherName && this->dispatcherService == other.dispatcherService;
    }
};

// The dispatchers of all processes, by the id that the broker gave each.
//
// Locking: every operation holds mapMutex for its whole duration; nextIdMutex
// guards nextId and is only taken inside mapMutex. Lookups return copies (the
// service under shared ownership), so a service stays alive for a caller that
// still uses it while its entry is removed.
class NotificationDispatcherRepository
    : public Repository<NotificationDispatcherId, NotificationDispatcherRepositoryEntry,
          NotificationDispatcherRepository,
          std::unordered_map<NotificationDispatcherId, NotificationDispatcherRepositoryEntry>>
{
public:
    using RepositoryEntry = NotificationDispatcherRepositoryEntry;
    using DispatcherServicePtr = std::shared_ptr<Services::Internal::INotificationDispatcherService>;

    NotificationDispatcherRepository();
    ~NotificationDispatcherRepository();

    // The new id. InvalidOperationException for an entry equal to a held one
    // (same name and same service) and when the ids are used up.
    NotificationDispatcherId Add(const String& dispatcherName, const DispatcherServicePtr& dispatcherService);
    void Remove(NotificationDispatcherId dispatcherId);
    DispatcherServicePtr GetService(NotificationDispatcherId dispatcherId) const;
    String GetDispatcherName(NotificationDispatcherId dispatcherId) const;
    // The id of the first entry with that name.
    NotificationDispatcherId GetDispatcherId(const String& dispatcherName) const;
    bool Contains(NotificationDispatcherId dispatcherId) const;
    bool Contains(const String& dispatcherName) const;
    std::size_t Count() const;

    static auto PredicateEuqalsName(const String& dispatcherName)
    {
        return [dispatcherName](const ValueType& element) { return element.second.dispatcherName == dispatcherName; };
    }

    // Failure hooks; each raises InvalidOperationException.
    [[noreturn]] void OnAddDuplicate(const RepositoryEntry& entry) const;
    [[noreturn]] void OnRemoveUnknown(NotificationDispatcherId dispatcherId) const;
    [[noreturn]] void OnQueryUnknown(NotificationDispatcherId dispatcherId) const;
    [[noreturn]] void OnQueryUnknown(const String& text) const;

private:
    IdCounter<NotificationDispatcherId> nextId;
    Commons::Threading::Mutex nextIdMutex{true};
    mutable Commons::Threading::Mutex mapMutex{true};
};

} // namespace Kiv::System::Nm::Internal::NotificationBroker
