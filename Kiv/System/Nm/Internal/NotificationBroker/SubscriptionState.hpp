#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"

#include <memory>

namespace Kiv::System::Nm::Internal::NotificationBroker
{

class NotificationRegistrationManager;
class OwnNotifications;

// How the broker treats a subscription to a name that is not registered:
// relaxed accepts and remembers it, checked refuses and reports it. The broker
// keeps one state object and swaps it when the mode changes.
//
// A state has no mutable fields of its own; everything it touches lives in the
// registration manager and its repositories, which lock themselves. Both
// referenced objects must outlive the state (they are members of the broker).
class SubscriptionState
{
public:
    static std::unique_ptr<SubscriptionState> Checked(
        NotificationRegistrationManager& registrationManager, OwnNotifications& ownNotifications);
    static std::unique_ptr<SubscriptionState> Relaxed(
        NotificationRegistrationManager& registrationManager, OwnNotifications& ownNotifications);

    virtual ~SubscriptionState() = default;

    SubscriptionState(const SubscriptionState&) = delete;
    SubscriptionState& operator=(const SubscriptionState&) = delete;

    virtual bool IsChecked() const = 0;
    // The name id for a subscription to the name.
    virtual NotificationNameId GetNotificationNameId(const String& notificationName) const = 0;
    // Called before a dispatch of the id is registered; raises when the
    // subscription is refused.
    virtual void EnsureRegisteredNotificationNameId(NotificationNameId id) = 0;
    virtual void OnSubscribeToNotRegistered(const String& notificationName) = 0;
    virtual void OnSubscribeToUnregistered(const String& notificationName) = 0;

protected:
    SubscriptionState(NotificationRegistrationManager& registrationManager, OwnNotifications& ownNotifications);

    // A Subscribed record goes to OnSubscribeToNotRegistered, an Unregistered
    // one to OnSubscribeToUnregistered; a Registered one passes.
    void CheckRegistrationStatus(NotificationNameId id);

    NotificationRegistrationManager& registrationManager;
    OwnNotifications& ownNotifications;
};

} // namespace Kiv::System::Nm::Internal::NotificationBroker
