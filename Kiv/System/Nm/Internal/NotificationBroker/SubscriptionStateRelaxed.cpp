#include "Kiv/System/Nm/Internal/NotificationBroker/SubscriptionStateRelaxed.hpp"

#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationRegistrationManager.hpp"

namespace Kiv::System::Nm::Internal::NotificationBroker
{

SubscriptionStateRelaxed::SubscriptionStateRelaxed(
    NotificationRegistrationManager& registrationManager, OwnNotifications& ownNotifications)
    : SubscriptionState(registrationManager, ownNotifications)
{
}

bool SubscriptionStateRelaxed::IsChecked() const
{
    return false;
}

NotificationNameId SubscriptionStateRelaxed::GetNotificationNameId(const String& notificationName) const
{
    return this->registrationManager.AddOrGetNotificationNameId(notificationName);
}

void SubscriptionStateRelaxed::EnsureRegisteredNotificationNameId(NotificationNameId id)
{
    const String notificationName = this->registrationManager.GetNotificationName(id);
    this->registrationManager.AddSubscribedRegistrationIfNotRegistered(id, notificationName);
    this->CheckRegistrationStatus(id);
}

void SubscriptionStateRelaxed::OnSubscribeToNotRegistered(const String&)
{
}

void SubscriptionStateRelaxed::OnSubscribeToUnregistered(const String&)
{
}

} // namespace Kiv::System::Nm::Internal::NotificationBroker
