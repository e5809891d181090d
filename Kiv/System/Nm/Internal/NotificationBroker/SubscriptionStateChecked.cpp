#include "Kiv/System/Nm/Internal/NotificationBroker/SubscriptionStateChecked.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationRegistrationManager.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/OwnNotifications.hpp"

namespace Kiv::System::Nm::Internal::NotificationBroker
{

using Commons::ArgumentException;

SubscriptionStateChecked::SubscriptionStateChecked(
    NotificationRegistrationManager& registrationManager, OwnNotifications& ownNotifications)
    : SubscriptionState(registrationManager, ownNotifications)
{
}

bool SubscriptionStateChecked::IsChecked() const
{
    return true;
}

NotificationNameId SubscriptionStateChecked::GetNotificationNameId(const String& notificationName) const
{
    this->registrationManager.EnsureNotificationNameIsKnown("notificationName", notificationName);
    return this->registrationManager.GetNotificationNameId(notificationName);
}

void SubscriptionStateChecked::EnsureRegisteredNotificationNameId(NotificationNameId id)
{
    // A name id without a record is a prefix of registered names: allowed. So
    // is a name subscribed to before any name below it was registered, once
    // there is one: its record goes, as it does when checking is switched on.
    this->registrationManager.RemoveSubscribedPrefix(id);
    if (this->registrationManager.IsNotificationNameIdKnown(id))
    {
        this->CheckRegistrationStatus(id);
    }
}

void SubscriptionStateChecked::OnSubscribeToNotRegistered(const String& notificationName)
{
    this->ownNotifications.SendAndLogSubscribeToNotRegistered(notificationName);
    throw ArgumentException::Create(
        "notificationName", notificationName, "Cannot subscribe to not registered notification.");
}

void SubscriptionStateChecked::OnSubscribeToUnregistered(const String& notificationName)
{
    this->ownNotifications.SendAndLogSubscribeToUnregistered(notificationName);
    throw ArgumentException::Create(
        "notificationName", notificationName, "Cannot subscribe to unregistered notification.");
}

} // namespace Kiv::System::Nm::Internal::NotificationBroker
