#pragma once

#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/NmPayload/Acf/SystemManagerState.hpp"

#include <memory>

namespace Kiv::System::Acf::Internal::Sm
{

// The notifications of the system manager while the system comes up: the
// start-up notification "Kiv.System.Acf.SystemManager.Startup" and the state
// notifications "Kiv.System.Acf.SystemManager.StateChanged" (sender
// "System Manager", severity Info). The state name is registered for the
// whole life of the object; the start-up name only for the moment of sending.
// Sends from the main thread; no lock of its own.
class SystemManagerNotifications : private Commons::Diagnostics::Logging::Loggable<SystemManagerNotifications>
{
public:
    static constexpr const char* senderName = "System Manager";
    static constexpr const char* notificationNamePrefix = "Kiv.System.Acf.SystemManager.";

    // The process's notification manager must exist.
    SystemManagerNotifications();
    ~SystemManagerNotifications();

    SystemManagerNotifications(const SystemManagerNotifications&) = delete;
    SystemManagerNotifications& operator=(const SystemManagerNotifications&) = delete;

    void SendStateNotification(NmPayload::Acf::SystemManagerState state, bool error, bool warning) const;
    void SendStartupNotification() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace Kiv::System::Acf::Internal::Sm
