#pragma once

#include "Kiv/System/Nm/Internal/NotificationBroker/SubscriptionState.hpp"

namespace Kiv::System::Nm::Internal::NotificationBroker
{

// Subscriptions once dispatching runs: only known names, and only names that
// are registered (or prefixes of registered names); a refused subscription is
// reported as the broker's own notification before it fails.
class SubscriptionStateChecked : public SubscriptionState
{
public:
    SubscriptionStateChecked(NotificationRegistrationManager& registrationManager, OwnNotifications& ownNotifications);

    bool IsChecked() const override;
    NotificationNameId GetNotificationNameId(const String& notificationName) const override;
    void EnsureRegisteredNotificationNameId(NotificationNameId id) override;
    void OnSubscribeToNotRegistered(const String& notificationName) override;
    void OnSubscribeToUnregistered(const String& notificationName) override;
};

} // namespace Kiv::System::Nm::Internal::NotificationBroker
