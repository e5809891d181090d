#pragma once

#include "Kiv/Singleton.hpp"

#include <memory>

namespace Kiv::System::Acf::Internal::Security
{

// The security notification of the main process that announces a restart of
// the system, "Security.Kiv.System.Acf.SystemRestarting" (sender "ACF",
// severity Info). A process singleton, created and deleted by the system
// manager; sent from whatever thread asks for the restart.
class AcfSecurityNotifications : public Kiv::Singleton<AcfSecurityNotifications>
{
public:
    static constexpr const char* notificationSenderName = "ACF";
    static constexpr const char* systemRestartingNotificationName = "Security.Kiv.System.Acf.SystemRestarting";
    static constexpr const char* systemRestartingMessage = "Restarting Tolvane system!";

    // The process's notification manager must exist.
    AcfSecurityNotifications();
    ~AcfSecurityNotifications();

    AcfSecurityNotifications(const AcfSecurityNotifications&) = delete;
    AcfSecurityNotifications& operator=(const AcfSecurityNotifications&) = delete;

    void SendSystemRestartingNotification();
    // Unregisters the notification name; sending sends nothing afterwards.
    void Dispose();

private:
    class Registration;
    std::unique_ptr<Registration> registration;
};

} // namespace Kiv::System::Acf::Internal::Security
