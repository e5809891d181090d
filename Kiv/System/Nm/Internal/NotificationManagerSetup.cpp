#include "Kiv/System/Nm/Internal/NotificationManagerSetup.hpp"

#include "Kiv/AppDomain.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationBroker.hpp"
#include "Kiv/System/Nm/Internal/ServedSingleton.hpp"
#include "Kiv/System/Nm/NotificationManager.hpp"
#include "Kiv/TypeName.hpp"

namespace Kiv::System::Nm::Internal
{

using Broker = NotificationBroker::NotificationBroker;
using Settings::NotificationManagerSettings;

Settings::NotificationManagerSettings NotificationManagerSetup::LoadSettingsFromFile(const String& path)
{
    return NotificationManagerSettings::LoadFromFile(path);
}

void NotificationManagerSetup::SetupWithNotificationBroker(const String& settingsPath)
{
    SetupWithNotificationBroker(LoadSettingsFromFile(settingsPath));
}

void NotificationManagerSetup::SetupWithNotificationBroker(const NotificationManagerSettings& settings)
{
    // The broker publishes its services as it is built.
    Broker::CreateInstance(settings.GetNotificationBrokerQueueLength());
    SetupWithoutNotificationBroker(settings);
}

void NotificationManagerSetup::SetupWithoutNotificationBroker(const String& settingsPath)
{
    SetupWithoutNotificationBroker(LoadSettingsFromFile(settingsPath));
}

void NotificationManagerSetup::SetupWithoutNotificationBroker(const NotificationManagerSettings& settings)
{
    NotificationManager::CreateInstance(settings.GetNonBlockingNotificationSendingProxyQueueLength());
}

void NotificationManagerSetup::StartDispatching()
{
    if (!Broker::IsCreated())
    {
        return;
    }
    Broker::GetInstance().StartDispatching();
}

void NotificationManagerSetup::Dispose()
{
    if (!Kiv::Singleton<Kiv::AppDomain>::IsCreated())
    {
        throw Kiv::Exception("Singleton instance of type '{0}' was not created yet!", TypeName<Kiv::AppDomain>());
    }
    NotificationManager::DisposeInstance();
    ServedSingleton<Broker>::Dispose();
}

} // namespace Kiv::System::Nm::Internal
