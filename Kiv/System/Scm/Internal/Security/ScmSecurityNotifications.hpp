#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Nm/NotificationRegistration.hpp"
#include "Kiv/System/NmPayload/Security/SecurityNotificationPayload.hpp"

#include <vector>

namespace Kiv::System::Scm::Internal::Security
{

// The security notifications of the system configuration manager: one
// registration per name, one send operation per event. Registered at
// construction with the process's notification manager; the registrations
// withdraw their names when the object goes.
class ScmSecurityNotifications
{
public:
    static constexpr const char* notificationNameHeader = "Security.Kiv.System.Scm.";
    static constexpr const char* notificationSenderName = "System Configuration Manager";

    // Raises the singleton errors when the process has no notification manager.
    ScmSecurityNotifications();
    ScmSecurityNotifications(const ScmSecurityNotifications&) = delete;
    ScmSecurityNotifications& operator=(const ScmSecurityNotifications&) = delete;

    void SendFactoryDefaultsRestoreNotification();
    void SendFeaturesConfiguredNotification(const std::vector<String>& enabled, const std::vector<String>& disabled);
    void SendFeaturesReconfiguredNotification(const std::vector<String>& enabled, const std::vector<String>& disabled);
    void SendFeaturesReconfigurationFailedNotification(
        const std::vector<String>& enabled, const std::vector<String>& disabled);
    void SendCurrentProjectDirectorySetNotification(const String& oldDirectory, const String& newDirectory);
    void SendCurrentProjectDirectorySetFailedNotification(const String& oldDirectory, const String& newDirectory);

    void SendOnFeaturesReconfigurationNotification(
        const std::vector<String>& enabled, const std::vector<String>& disabled, bool success);
    void SendOnSetCurrentProjectDirectoryNotification(
        const String& oldDirectory, const String& newDirectory, bool success);

    // Joined by "," without blanks; empty for an empty list.
    static String ToFeaturesString(const std::vector<String>& features);

private:
    using Registration = Nm::NotificationRegistration<NmPayload::Security::SecurityNotificationPayload>;

    static void SendFeatures(Registration& registration, const char* messageFormat,
        const std::vector<String>& enabled, const std::vector<String>& disabled);
    static void SendDirectories(Registration& registration, const char* messageFormat, const String& oldDirectory,
        const String& newDirectory);

    Registration factoryDefaultRestored;
    Registration featuresConfigured;
    Registration featuresReconfigured;
    Registration reconfigureFeaturesFailed;
    Registration projectDirectorySet;
    Registration setProjectDirectoryFailed;
};

} // namespace Kiv::System::Scm::Internal::Security
