#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Internal/LogAdapter.hpp"
#include "Kiv/System/Commons/Threading/Mutex.hpp"
#include "Kiv/System/Nm/INotificationSending.hpp"
#include "Kiv/System/Nm/NmSubscribeToNotRegisteredPayload.hpp"
#include "Kiv/System/Nm/NmSubscribeToUnregisteredPayload.hpp"
#include "Kiv/System/Nm/NotificationRegistration.hpp"

#include <optional>

namespace Kiv::System::Nm::Internal::NotificationBroker
{

// The broker's reports about wrong subscriptions: a subscription to a name
// that was never registered, and one to a name that was unregistered. Each
// report is written to the broker's log and, once Initialize has registered
// the two names through the broker's sending interface, also sent as a
// notification that reaches every subscriber of "Kiv.System.Nm".
//
// Reports may come from any thread that calls the broker, also while the
// broker's first call is still registering the two names (the broker does not
// make the others wait for that), so the registrations are guarded by a mutex
// of their own; it is held while a report is sent, never while it is logged.
class OwnNotifications
{
public:
    static const String SenderName;
    static const String Prefix;
    static const String SubscribeToNotRegistered;
    static const String SubscribeToUnregistered;

    // logger: the broker's class logger, which must outlive this object.
    explicit OwnNotifications(Commons::Diagnostics::Logging::Internal::LogAdapter& logger);
    // Unregisters both names through the sending interface given to Initialize,
    // which must still be alive; a failure there is logged, not raised.
    ~OwnNotifications();

    OwnNotifications(const OwnNotifications&) = delete;
    OwnNotifications& operator=(const OwnNotifications&) = delete;

    // Registers both names (severities Warning and Error) through sending;
    // its failures pass on, and a second call changes nothing.
    void Initialize(INotificationSending& sending);
    bool IsInitialized() const;

    // Builds the report for the name, sends it when initialised and logs it at
    // Warning. A name of 512 characters or more raises ArgumentException before
    // anything is sent or logged; a failed send passes on before the log line.
    void SendAndLogSubscribeToNotRegistered(const String& notificationName);
    void SendAndLogSubscribeToUnregistered(const String& notificationName);

private:
    template <class TPayload>
    void SendAndLog(std::optional<NotificationRegistration<TPayload>>& registration, const String& notificationName);

    Commons::Diagnostics::Logging::Internal::LogAdapter& logger;
    // Guards both registrations.
    mutable Commons::Threading::Mutex mutex;
    std::optional<NotificationRegistration<NmSubscribeToNotRegisteredPayload>> notRegisteredRegistration;
    std::optional<NotificationRegistration<NmSubscribeToUnregisteredPayload>> unregisteredRegistration;
};

} // namespace Kiv::System::Nm::Internal::NotificationBroker
