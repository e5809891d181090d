#include "Kiv/System/Nm/Internal/NotificationBroker/OwnNotifications.hpp"

#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"

#include <mutex>

namespace Kiv::System::Nm::Internal::NotificationBroker
{

using Commons::Diagnostics::Logging::LogFormat;
using Commons::Diagnostics::Logging::LogLevel;
using Lock = std::lock_guard<Commons::Threading::Mutex>;

const String OwnNotifications::SenderName("Notification Manager");
const String OwnNotifications::Prefix("Kiv.System.Nm.");
const String OwnNotifications::SubscribeToNotRegistered(Prefix + "SubscribeToNotRegisteredNotification");
const String OwnNotifications::SubscribeToUnregistered(Prefix + "SubscribeToUnregisteredNotification");

OwnNotifications::OwnNotifications(Commons::Diagnostics::Logging::Internal::LogAdapter& logger)
    : logger(logger), mutex(true)
{
}

OwnNotifications::~OwnNotifications()
{
    Lock lock(this->mutex);
    // Disposing a registration unregisters its name and logs a failure.
    this->unregisteredRegistration.reset();
    this->notRegisteredRegistration.reset();
}

void OwnNotifications::Initialize(INotificationSending& sending)
{
    Lock lock(this->mutex);
    if (!this->notRegisteredRegistration)
    {
        this->notRegisteredRegistration.emplace(SubscribeToNotRegistered, SenderName, Severity::Warning, sending);
    }
    if (!this->unregisteredRegistration)
    {
        this->unregisteredRegistration.emplace(SubscribeToUnregistered, SenderName, Severity::Error, sending);
    }
}

bool OwnNotifications::IsInitialized() const
{
    Lock lock(this->mutex);
    return this->notRegisteredRegistration && this->notRegisteredRegistration->GetNotificationNameId().IsValid() &&
           this->unregisteredRegistration && this->unregisteredRegistration->GetNotificationNameId().IsValid();
}

void OwnNotifications::SendAndLogSubscribeToNotRegistered(const String& notificationName)
{
    this->SendAndLog(this->notRegisteredRegistration, notificationName);
}

void OwnNotifications::SendAndLogSubscribeToUnregistered(const String& notificationName)
{
    this->SendAndLog(this->unregisteredRegistration, notificationName);
}

template <class TPayload>
void OwnNotifications::SendAndLog(
    std::optional<NotificationRegistration<TPayload>>& registration, const String& notificationName)
{
    const TPayload payload(notificationName);
    {
        Lock lock(this->mutex);
        if (registration)
        {
            // Sends nothing while the registration holds no name id.
            registration->SendNotification(payload);
        }
    }
    LogFormat(this->logger, LogLevel::Warning, "{}", payload.ToString());
}

} // namespace Kiv::System::Nm::Internal::NotificationBroker
