#include "Kiv/System/Nm/Internal/NotificationDispatcher/NotificationSubscriptionRepository.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <algorithm>
#include <functional>
#include <limits>
#include <mutex>

namespace Kiv::System::Nm::Internal::NotificationDispatcher
{

namespace
{

// A total order of pointers, which the built-in < does not promise.
bool AddressLess(const INotificationSubscriber* left, const INotificationSubscriber* right)
{
    return std::less<const INotificationSubscriber*>()(left, right);
}

} // namespace

NotificationSubscriptionRepository::NotificationSubscriptionRepository() = default;

NotificationSubscriptionRepository::~NotificationSubscriptionRepository() = default;

void NotificationSubscriptionRepository::AddSubscription(
    NotificationNameId notificationNameId, INotificationSubscriber* subscriber)
{
    std::lock_guard<Commons::Threading::Mutex> guard(this->mutex);
    if (subscriber == nullptr)
    {
        OnAddNullPointer(notificationNameId);
    }
    if (this->ContainsImpl(notificationNameId, subscriber))
    {
        OnAddDuplicateEntry(notificationNameId, subscriber);
    }
    // Make room first, so that a failing insertion leaves the counter as it was.
    this->subscriptions.reserve(this->subscriptions.size() + 1);
    const std::int32_t sequenceNumber = this->NextSequenceNumber();
    this->subscriptions.emplace(notificationNameId, SubscriptionInfo(subscriber, sequenceNumber));
}

void NotificationSubscriptionRepository::RemoveSubscription(
    NotificationNameId notificationNameId, INotificationSubscriber* subscriber)
{
    std::lock_guard<Commons::Threading::Mutex> guard(this->mutex);
    const auto found = this->Find(notificationNameId, subscriber);
    if (found == this->subscriptions.end())
    {
        OnRemoveUnknownSubscription(notificationNameId, subscriber);
    }
    this->subscriptions.erase(found);
}

void NotificationSubscriptionRepository::ReplaceSubscriber(
    const INotificationSubscriber* oldSubscriber, INotificationSubscriber* newSubscriber)
{
    std::lock_guard<Commons::Threading::Mutex> guard(this->mutex);
    const bool sameSubscriber = oldSubscriber == newSubscriber;
    if (newSubscriber == nullptr)
    {
        // A null entry would be called by the next delivery.
        for (const auto& [notificationNameId, info] : this->subscriptions)
        {
            if (info.subscriber == oldSubscriber)
            {
                OnAddNullPointer(notificationNameId);
            }
        }
        return;
    }
    for (auto it = this->subscriptions.begin(); it != this->subscriptions.end();)
    {
        if (it->second.subscriber != oldSubscriber)
        {
            ++it;
            continue;
        }
        // The dispatcher removes the new subscriber's own entries first; should
        // one remain, the old entry goes instead of becoming a second entry of
        // the same pair.
        if (!sameSubscriber && this->ContainsImpl(it->first, newSubscriber))
        {
            it = this->subscriptions.erase(it);
            continue;
        }
        it->second.subscriber = newSubscriber;
        it->second.sequenceNumber = this->NextSequenceNumber();
        ++it;
    }
}

bool NotificationSubscriptionRepository::Contains(NotificationNameId notificationNameId) const
{
    std::lock_guard<Commons::Threading::Mutex> guard(this->mutex);
    return this->subscriptions.find(notificationNameId) != this->subscriptions.end();
}

bool NotificationSubscriptionRepository::Contains(
    NotificationNameId notificationNameId, const INotificationSubscriber* subscriber) const
{
    std::lock_guard<Commons::Threading::Mutex> guard(this->mutex);
    return this->ContainsImpl(notificationNameId, subscriber);
}

std::vector<NotificationNameId> NotificationSubscriptionRepository::GetSubscribedNotificationNameIds(
    const INotificationSubscriber* subscriber) const
{
    std::lock_guard<Commons::Threading::Mutex> guard(this->mutex);
    std::vector<NotificationNameId> notificationNameIds;
    for (const auto& [notificationNameId, info] : this->subscriptions)
    {
        if (info.subscriber == subscriber)
        {
            notificationNameIds.push_back(notificationNameId);
        }
    }
    return notificationNameIds;
}

std::vector<NotificationSubscriptionRepository::SubscriptionInfo> NotificationSubscriptionRepository::
    GetSubscriptionInfosFor(const std::vector<NotificationNameId>& notificationNameIds) const
{
    std::lock_guard<Commons::Threading::Mutex> guard(this->mutex);
    std::vector<SubscriptionInfo> infos;
    for (const NotificationNameId notificationNameId : notificationNameIds)
    {
        this->GetSubscriptionInfosFor(notificationNameId, infos);
    }
    return infos;
}

std::vector<NotificationSubscriptionRepository::SubscriptionInfo> NotificationSubscriptionRepository::
    GetSubscribersFor(const std::vector<NotificationNameId>& notificationNameIds) const
{
    // The copy is thinned and sorted outside the lock.
    std::vector<SubscriptionInfo> infos = this->GetSubscriptionInfosFor(notificationNameIds);
    RemoveDuplicateSubSubscribers(infos);
    SortSubscriptionInfosBySequence(infos);
    return infos;
}

std::vector<INotificationSubscriber*> NotificationSubscriptionRepository::GetSubscriberPointersFor(
    const std::vector<NotificationNameId>& notificationNameIds) const
{
    const std::vector<SubscriptionInfo> infos = this->GetSubscribersFor(notificationNameIds);
    std::vector<INotificationSubscriber*> subscribers;
    subscribers.reserve(infos.size());
    for (const SubscriptionInfo& info : infos)
    {
        subscribers.push_back(info.subscriber);
    }
    return subscribers;
}

NotificationSubscriptionRepository::Subscriptions::iterator NotificationSubscriptionRepository::Find(
    NotificationNameId notificationNameId, const INotificationSubscriber* subscriber)
{
    auto [first, last] = this->subscriptions.equal_range(notificationNameId);
    for (auto it = first; it != last; ++it)
    {
        if (it->second.subscriber == subscriber)
        {
            return it;
        }
    }
    return this->subscriptions.end();
}

bool NotificationSubscriptionRepository::ContainsImpl(
    NotificationNameId notificationNameId, const INotificationSubscriber* subscriber) const
{
    const auto [first, last] = this->subscriptions.equal_range(notificationNameId);
    return std::any_of(first, last, [subscriber](const auto& entry) { return entry.second.subscriber == subscriber; });
}

void NotificationSubscriptionRepository::GetSubscriptionInfosFor(
    NotificationNameId notificationNameId, std::vector<SubscriptionInfo>& infos) const
{
    const auto [first, last] = this->subscriptions.equal_range(notificationNameId);
    for (auto it = first; it != last; ++it)
    {
        infos.push_back(it->second);
    }
}

std::int32_t NotificationSubscriptionRepository::NextSequenceNumber()
{
    if (this->sequenceCounter == std::numeric_limits<std::int32_t>::max())
    {
        // Renumber in the present order rather than overflow: the order is all
        // that the numbers mean.
        std::vector<SubscriptionInfo*> entries;
        entries.reserve(this->subscriptions.size());
        for (auto& entry : this->subscriptions)
        {
            entries.push_back(&entry.second);
        }
        std::sort(entries.begin(), entries.end(),
            [](const SubscriptionInfo* left, const SubscriptionInfo* right) {
                return left->sequenceNumber < right->sequenceNumber;
            });
        this->sequenceCounter = 0;
        for (SubscriptionInfo* entry : entries)
        {
            entry->sequenceNumber = ++this->sequenceCounter;
        }
    }
    return ++this->sequenceCounter;
}

void NotificationSubscriptionRepository::RemoveDuplicateSubSubscribers(std::vector<SubscriptionInfo>& infos)
{
    std::sort(infos.begin(), infos.end(), [](const SubscriptionInfo& left, const SubscriptionInfo& right) {
        if (left.subscriber != right.subscriber)
        {
            return AddressLess(left.subscriber, right.subscriber);
        }
        return left.sequenceNumber < right.sequenceNumber;
    });
    const auto end = std::unique(infos.begin(), infos.end(),
        [](const SubscriptionInfo& left, const SubscriptionInfo& right) {
            return left.subscriber == right.subscriber;
        });
    infos.erase(end, infos.end());
}

void NotificationSubscriptionRepository::SortSubscriptionInfosBySequence(std::vector<SubscriptionInfo>& infos)
{
    std::sort(infos.begin(), infos.end(), [](const SubscriptionInfo& left, const SubscriptionInfo& right) {
        return left.sequenceNumber < right.sequenceNumber;
    });
}

void NotificationSubscriptionRepository::OnAddNullPointer(NotificationNameId notificationNameId)
{
    throw Commons::InvalidOperationException(
        "NotificationSubscriptionRepository: Tried to add subscription to nullptr with notificationNameId={0}",
        notificationNameId);
}

void NotificationSubscriptionRepository::OnAddDuplicateEntry(
    NotificationNameId notificationNameId, const INotificationSubscriber* subscriber)
{
    throw Commons::InvalidOperationException(
        "NotificationSubscriptionRepository: Tried to add duplicate subscription (notificationNameId={0}, "
        "subscriber={1})",
        notificationNameId, static_cast<const void*>(subscriber));
}

void NotificationSubscriptionRepository::OnRemoveUnknownSubscription(
    NotificationNameId notificationNameId, const INotificationSubscriber* subscriber)
{
    throw Commons::InvalidOperationException(
        "NotificationSubscriptionRepository: Tried to remove unknown subsciption (notificationNameId={0}, "
        "subscriber={1})",
        notificationNameId, static_cast<const void*>(subscriber));
}

} // namespace Kiv::System::Nm::Internal::NotificationDispatcher
