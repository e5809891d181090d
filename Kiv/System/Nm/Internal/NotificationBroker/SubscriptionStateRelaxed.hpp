#pragma once

#include "Kiv/System/Nm/Internal/NotificationBroker/SubscriptionState.hpp"

namespace Kiv::System::Nm::Internal::NotificationBroker
{

// Subscriptions while the system starts: a name nobody registered yet is
// entered into the name tree and remembered as Subscribed, so that its sender
// can register it later.
class SubscriptionStateRelaxed : public SubscriptionState
{
public:
    SubscriptionStateRelaxed(NotificationRegistrationManager& registrationManager, OwnNotifications& ownNotifications);

    bool IsChecked() const override;
    NotificationNameId GetNotificationNameId(const String& notificationName) const override;
    void EnsureRegisteredNotificationNameId(NotificationNameId id) override;
    void OnSubscribeToNotRegistered(const String& notificationName) override;
    void OnSubscribeToUnregistered(const String& notificationName) override;
};

} // namespace Kiv::System::Nm::Internal::NotificationBroker
