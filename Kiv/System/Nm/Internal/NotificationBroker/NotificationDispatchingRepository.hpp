#pragma once

#include "Kiv/System/Commons/Threading/Mutex.hpp"
#include "Kiv/System/Nm/NotificationDispatcherId.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"

#include <cstddef>
#include <map>
#include <unordered_map>
#include <vector>

namespace Kiv::System::Nm::Internal::NotificationBroker
{

// The dispatch table: which dispatcher wants which notification names, as a
// set of (notification name id, dispatcher id) pairs.
//
// Locking: every public operation holds mutex for its whole duration; the
// private steps expect it held. Results are copies.
class NotificationDispatchingRepository
{
public:
    // Dispatcher id to the matched name ids, in ascending dispatcher id order.
    using Matches = std::map<NotificationDispatcherId, std::vector<NotificationNameId>>;

    NotificationDispatchingRepository();
    NotificationDispatchingRepository(const NotificationDispatchingRepository&) = delete;
    NotificationDispatchingRepository& operator=(const NotificationDispatchingRepository&) = delete;
    ~NotificationDispatchingRepository();

    // InvalidOperationException for a pair held already.
    void Add(NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId);
    // InvalidOperationException for a pair that is not held.
    void Remove(NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId);
    // Removes every pair of the dispatcher and returns how many there were.
    // An unregistered dispatcher must leave no pair behind: the broker thread
    // would otherwise look it up for every matching notification and fail.
    std::size_t RemoveDispatcher(NotificationDispatcherId dispatcherId);

    bool Contains(NotificationNameId notificationNameId) const;
    bool Contains(NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId) const;

    // For each name id in the given order, the dispatchers that have a pair
    // with it; within one dispatcher the name ids keep the input order.
    Matches GetMatches(const std::vector<NotificationNameId>& notificationNameIds) const;

    // Failure hooks; each raises InvalidOperationException.
    [[noreturn]] void OnAddDuplicate(
        NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId) const;
    [[noreturn]] void OnRemoveUnknown(
        NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId) const;

private:
    using Dispatches = std::unordered_multimap<NotificationNameId, NotificationDispatcherId>;

    // Callers hold mutex.
    bool ContainsImpl(NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId) const;
    Dispatches::const_iterator Find(NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId) const;
    void GetMatches(Matches& matches, NotificationNameId notificationNameId) const;
    static void AddMatch(
        Matches& matches, NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId);

    Dispatches dispatches;
    mutable Commons::Threading::Mutex mutex{true};
};

} // namespace Kiv::System::Nm::Internal::NotificationBroker
