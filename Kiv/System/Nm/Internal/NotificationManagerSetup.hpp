#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Nm/Internal/Settings/NotificationManagerSettings.hpp"

namespace Kiv::System::Nm::Internal
{

// Creates and destroys the notification machinery of a process, on its main
// thread: the broker in the main process (which then publishes the broker's
// services), the notification manager with the process's dispatcher in every
// process; later the start of dispatching and, at shut-down, the disposal.
//
//     main process:   SetupWithNotificationBroker(path) ... StartDispatching() ... Dispose()
//     child process:  SetupWithoutNotificationBroker(path) ... Dispose()
//
// The remote-service set-up of the process (its service manager) must exist
// from the set-up to the disposal. A second set-up without Dispose in between
// fails with the AppDomain's "was created yet!" error.
class NotificationManagerSetup
{
public:
    NotificationManagerSetup() = delete;

    static Settings::NotificationManagerSettings LoadSettingsFromFile(const String& path);

    // The broker, its services, then SetupWithoutNotificationBroker. A failure
    // after the broker was created leaves it for Dispose.
    static void SetupWithNotificationBroker(const String& settingsPath);
    static void SetupWithNotificationBroker(const Settings::NotificationManagerSettings& settings);
    // The notification manager and the process's dispatcher.
    static void SetupWithoutNotificationBroker(const String& settingsPath);
    static void SetupWithoutNotificationBroker(const Settings::NotificationManagerSettings& settings);

    // Checked subscriptions and the broker's thread, in the process that has
    // the broker; nothing elsewhere and without an AppDomain.
    static void StartDispatching();

    // The manager (its dispatcher first), then the broker. Each is withdrawn
    // before it is destroyed, so a call served meanwhile finds none instead
    // of a destroyed one. Bounded in time: nothing here waits for a broker
    // thread that never ran or for queues that never drain.
    static void Dispose();
};

} // namespace Kiv::System::Nm::Internal
