#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationDispatchingRepository.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <mutex>

namespace Kiv::System::Nm::Internal::NotificationBroker
{

using Commons::InvalidOperationException;
using Commons::Threading::Mutex;

NotificationDispatchingRepository::NotificationDispatchingRepository() = default;

NotificationDispatchingRepository::~NotificationDispatchingRepository() = default;

void NotificationDispatchingRepository::Add(
    NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId)
{
    std::lock_guard<Mutex> guard(this->mutex);
    if (this->ContainsImpl(notificationNameId, dispatcherId))
    {
        this->OnAddDuplicate(notificationNameId, dispatcherId);
    }
    this->dispatches.emplace(notificationNameId, dispatcherId);
}

void NotificationDispatchingRepository::Remove(
    NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId)
{
    std::lock_guard<Mutex> guard(this->mutex);
    const auto found = this->Find(notificationNameId, dispatcherId);
    if (found == this->dispatches.end())
    {
        this->OnRemoveUnknown(notificationNameId, dispatcherId);
    }
    this->dispatches.erase(found);
}

std::size_t NotificationDispatchingRepository::RemoveDispatcher(NotificationDispatcherId dispatcherId)
{
    std::lock_guard<Mutex> guard(this->mutex);
    return std::erase_if(this->dispatches, [dispatcherId](const auto& pair) { return pair.second == dispatcherId; });
}

bool NotificationDispatchingRepository::Contains(NotificationNameId notificationNameId) const
{
    std::lock_guard<Mutex> guard(this->mutex);
    return this->dispatches.find(notificationNameId) != this->dispatches.end();
}

bool NotificationDispatchingRepository::Contains(
    NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId) const
{
    std::lock_guard<Mutex> guard(this->mutex);
    return this->ContainsImpl(notificationNameId, dispatcherId);
}

NotificationDispatchingRepository::Matches NotificationDispatchingRepository::GetMatches(
    const std::vector<NotificationNameId>& notificationNameIds) const
{
    std::lock_guard<Mutex> guard(this->mutex);
    Matches matches;
    for (const NotificationNameId notificationNameId : notificationNameIds)
    {
        this->GetMatches(matches, notificationNameId);
    }
    return matches;
}

bool NotificationDispatchingRepository::ContainsImpl(
    NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId) const
{
    return this->Find(notificationNameId, dispatcherId) != this->dispatches.end();
}

NotificationDispatchingRepository::Dispatches::const_iterator NotificationDispatchingRepository::Find(
    NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId) const
{
    const auto [first, last] = this->dispatches.equal_range(notificationNameId);
    for (auto it = first; it != last; ++it)
    {
        if (it->second == dispatcherId)
        {
            return it;
        }
    }
    return this->dispatches.end();
}

void NotificationDispatchingRepository::GetMatches(Matches& matches, NotificationNameId notificationNameId) const
{
    const auto [first, last] = this->dispatches.equal_range(notificationNameId);
    for (auto it = first; it != last; ++it)
    {
        AddMatch(matches, notificationNameId, it->second);
    }
}

void NotificationDispatchingRepository::AddMatch(
    Matches& matches, NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId)
{
    matches[dispatcherId].push_back(notificationNameId);
}

void NotificationDispatchingRepository::OnAddDuplicate(
    NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId) const
{
    throw InvalidOperationException(
        "NotificationDispatchingRepository: Tried to add duplicate: notificationNameId={0}, dispatcherId={1}",
        notificationNameId, dispatcherId);
}

void NotificationDispatchingRepository::OnRemoveUnknown(
    NotificationNameId notificationNameId, NotificationDispatcherId dispatcherId) const
{
    throw InvalidOperationException(
        "NotificationDispatchingRepository: Tried to remove unknown: notificationNameId={0}, dispatcherId={1}",
        notificationNameId, dispatcherId);
}

} // namespace Kiv::System::Nm::Internal::NotificationBroker
