#include "Kiv/System/Scm/Internal/Security/ScmSecurityNotifications.hpp"

#include "Kiv/System/Nm/NotificationManager.hpp"

namespace Kiv::System::Scm::Internal::Security
{

using NmPayload::Security::SecurityNotificationInfo;
using NmPayload::Security::SecurityNotificationPayload;

namespace
{

Nm::INotificationSending& GetSending()
{
    return Nm::NotificationManager::GetInstance();
}

String NameOf(const char* event)
{
    return String(ScmSecurityNotifications::notificationNameHeader) + event;
}

} // namespace

ScmSecurityNotifications::ScmSecurityNotifications()
    : factoryDefaultRestored(NameOf("FactoryDefaultRestored"), notificationSenderName, Nm::Severity::Info, GetSending())
    , featuresConfigured(NameOf("FeaturesConfigured"), notificationSenderName, Nm::Severity::Info, GetSending())
    , featuresReconfigured(NameOf("FeaturesReconfigured"), notificationSenderName, Nm::Severity::Info, GetSending())
    , reconfigureFeaturesFailed(
          NameOf("ReconfigureFeaturesFailed"), notificationSenderName, Nm::Severity::Error, GetSending())
    , projectDirectorySet(NameOf("ProjectDirectorySet"), notificationSenderName, Nm::Severity::Info, GetSending())
    , setProjectDirectoryFailed(
          NameOf("SetProjectDirectoryFailed"), notificationSenderName, Nm::Severity::Error, GetSending())
{
}

String ScmSecurityNotifications::ToFeaturesString(const std::vector<String>& features)
{
    String text;
    for (const String& feature : features)
    {
        if (!text.empty())
        {
            text += ",";
        }
        text += feature;
    }
    return text;
}

void ScmSecurityNotifications::SendFeatures(Registration& registration, const char* messageFormat,
    const std::vector<String>& enabled, const std::vector<String>& disabled)
{
    const String enabledText = ToFeaturesString(enabled);
    const String disabledText = ToFeaturesString(disabled);
    SecurityNotificationInfo info;
    info.AddInfo("EnabledFeatures", enabledText);
    info.AddInfo("DisabledFeatures", disabledText);
    registration.SendNotification(String::Format(messageFormat, enabledText, disabledText), info);
}

void ScmSecurityNotifications::SendDirectories(Registration& registration, const char* messageFormat,
    const String& oldDirectory, const String& newDirectory)
{
    SecurityNotificationInfo info;
    info.AddInfo("OldDirectory", oldDirectory);
    info.AddInfo("NewDirectory", newDirectory);
    registration.SendNotification(String::Format(messageFormat, oldDirectory, newDirectory), info);
}

void ScmSecurityNotifications::SendFactoryDefaultsRestoreNotification()
{
    this->factoryDefaultRestored.SendNotification(String("Restoring features to factory default..."));
}

void ScmSecurityNotifications::SendFeaturesConfiguredNotification(
    const std::vector<String>& enabled, const std::vector<String>& disabled)
{
    SendFeatures(this->featuresConfigured,
        "Tolvane features configuration. Enabled features: {0}. Disabled features: {1}", enabled, disabled);
}

void ScmSecurityNotifications::SendFeaturesReconfiguredNotification(
    const std::vector<String>& enabled, const std::vector<String>& disabled)
{
    SendFeatures(this->featuresReconfigured,
        "Tolvane features reconfigured. Enabled features: {0}. Disabled features: {1}", enabled, disabled);
}

void ScmSecurityNotifications::SendFeaturesReconfigurationFailedNotification(
    const std::vector<String>& enabled, const std::vector<String>& disabled)
{
    SendFeatures(this->reconfigureFeaturesFailed,
        "Tolvane features configuration failed. Enabled features: {0}. Disabled features: {1}", enabled, disabled);
}

void ScmSecurityNotifications::SendCurrentProjectDirectorySetNotification(
    const String& oldDirectory, const String& newDirectory)
{
    SendDirectories(this->projectDirectorySet,
        "Tolvane current engineer project directory set. Old directory: {0}. New current project dir: {1}",
        oldDirectory, newDirectory);
}

void ScmSecurityNotifications::SendCurrentProjectDirectorySetFailedNotification(
    const String& oldDirectory, const String& newDirectory)
{
    SendDirectories(this->setProjectDirectoryFailed,
        "Failed to set Tolvane current engineer project directory. Old directory: {0}. New current project dir: {1}",
        oldDirectory, newDirectory);
}

void ScmSecurityNotifications::SendOnFeaturesReconfigurationNotification(
    const std::vector<String>& enabled, const std::vector<String>& disabled, bool success)
{
    if (success)
    {
        this->SendFeaturesReconfiguredNotification(enabled, disabled);
    }
    else
    {
        this->SendFeaturesReconfigurationFailedNotification(enabled, disabled);
    }
}

void ScmSecurityNotifications::SendOnSetCurrentProjectDirectoryNotification(
    const String& oldDirectory, const String& newDirectory, bool success)
{
    if (success)
    {
        this->SendCurrentProjectDirectorySetNotification(oldDirectory, newDirectory);
    }
    else
    {
        this->SendCurrentProjectDirectorySetFailedNotification(oldDirectory, newDirectory);
    }
}

} // namespace Kiv::System::Scm::Internal::Security
