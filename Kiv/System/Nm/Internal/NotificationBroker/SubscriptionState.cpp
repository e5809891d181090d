#include "Kiv/System/Nm/Internal/NotificationBroker/SubscriptionState.hpp"

#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationRegistrationManager.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/SubscriptionStateChecked.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/SubscriptionStateRelaxed.hpp"
#include "Kiv/System/Nm/NotificationRegistrationInfo.hpp"

namespace Kiv::System::Nm::Internal::NotificationBroker
{

std::unique_ptr<SubscriptionState> SubscriptionState::Checked(
    NotificationRegistrationManager& registrationManager, OwnNotifications& ownNotifications)
{
    return std::make_unique<SubscriptionStateChecked>(registrationManager, ownNotifications);
}

std::unique_ptr<SubscriptionState> SubscriptionState::Relaxed(
    NotificationRegistrationManager& registrationManager, OwnNotifications& ownNotifications)
{
    return std::make_unique<SubscriptionStateRelaxed>(registrationManager, ownNotifications);
}

SubscriptionState::SubscriptionState(
    NotificationRegistrationManager& registrationManager, OwnNotifications& ownNotifications)
    : registrationManager(registrationManager), ownNotifications(ownNotifications)
{
}

void SubscriptionState::CheckRegistrationStatus(NotificationNameId id)
{
    const NotificationRegistrationInfo record = this->registrationManager.GetNotificationRegistration(id);
    if (record.IsSubscribed())
    {
        this->OnSubscribeToNotRegistered(record.GetNotificationName());
    }
    else if (record.IsUnRegistered())
    {
        this->OnSubscribeToUnregistered(record.GetNotificationName());
    }
}

} // namespace Kiv::System::Nm::Internal::NotificationBroker
