#pragma once

#include "Kiv/System/Commons/Threading/Mutex.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Kiv::System::Nm
{
class INotificationSubscriber;
} // namespace Kiv::System::Nm

namespace Kiv::System::Nm::Internal::NotificationDispatcher
{

// The subscriptions of one process: which subscriber receives which
// notification name, and in which order subscribers are served (the order of
// their subscriptions, by sequence number).
//
// Locking: every public operation holds mutex while it reads or changes
// subscriptions or sequenceCounter; results are copies, usable after the lock
// is released. The repository never calls out while holding the lock, so the
// dispatcher may take its own dispatch lock first.
//
// Subscribers are not owned and never called here; removing a subscriber's
// entries before it is destroyed is its owner's business.
class NotificationSubscriptionRepository
{
public:
    struct SubscriptionInfo
    {
        SubscriptionInfo(INotificationSubscriber* subscriber, std::int32_t sequenceNumber)
            : subscriber(subscriber), sequenceNumber(sequenceNumber)
        {
        }

        INotificationSubscriber* subscriber;
        // Place in the delivery order; larger means later.
        std::int32_t sequenceNumber;
    };

    NotificationSubscriptionRepository();
    NotificationSubscriptionRepository(const NotificationSubscriptionRepository&) = delete;
    NotificationSubscriptionRepository& operator=(const NotificationSubscriptionRepository&) = delete;
    ~NotificationSubscriptionRepository();

    // InvalidOperationException for a null subscriber or a pair held already.
    void AddSubscription(NotificationNameId notificationNameId, INotificationSubscriber* subscriber);
    // InvalidOperationException for a pair that is not held.
    void RemoveSubscription(NotificationNameId notificationNameId, INotificationSubscriber* subscriber);
    // Every subscription of the old subscriber becomes one of the new
    // subscriber and moves behind all existing subscriptions.
    void ReplaceSubscriber(const INotificationSubscriber* oldSubscriber, INotificationSubscriber* newSubscriber);

    bool Contains(NotificationNameId notificationNameId) const;
    bool Contains(NotificationNameId notificationNameId, const INotificationSubscriber* subscriber) const;
    // In no meaningful order.
    std::vector<NotificationNameId> GetSubscribedNotificationNameIds(const INotificationSubscriber* subscriber) const;
    // All entries of the given names, in the order of the names, duplicates included.
    std::vector<SubscriptionInfo> GetSubscriptionInfosFor(
        const std::vector<NotificationNameId>& notificationNameIds) const;
    // The delivery list: each subscriber once, with its earliest matched
    // subscription, in ascending sequence.
    std::vector<SubscriptionInfo> GetSubscribersFor(const std::vector<NotificationNameId>& notificationNameIds) const;
    std::vector<INotificationSubscriber*> GetSubscriberPointersFor(
        const std::vector<NotificationNameId>& notificationNameIds) const;

private:
    using Subscriptions = std::unordered_multimap<NotificationNameId, SubscriptionInfo>;

    // Callers hold mutex.
    Subscriptions::iterator Find(NotificationNameId notificationNameId, const INotificationSubscriber* subscriber);
    bool ContainsImpl(NotificationNameId notificationNameId, const INotificationSubscriber* subscriber) const;
    void GetSubscriptionInfosFor(NotificationNameId notificationNameId, std::vector<SubscriptionInfo>& infos) const;
    std::int32_t NextSequenceNumber();

    static void RemoveDuplicateSubSubscribers(std::vector<SubscriptionInfo>& infos);
    static void SortSubscriptionInfosBySequence(std::vector<SubscriptionInfo>& infos);

    [[noreturn]] static void OnAddNullPointer(NotificationNameId notificationNameId);
    [[noreturn]] static void OnAddDuplicateEntry(
        NotificationNameId notificationNameId, const INotificationSubscriber* subscriber);
    [[noreturn]] static void OnRemoveUnknownSubscription(
        NotificationNameId notificationNameId, const INotificationSubscriber* subscriber);

    Subscriptions subscriptions;
    // The last sequence number given out.
    std::int32_t sequenceCounter = 0;
    mutable Commons::Threading::Mutex mutex{true};
};

} // namespace Kiv::System::Nm::Internal::NotificationDispatcher
