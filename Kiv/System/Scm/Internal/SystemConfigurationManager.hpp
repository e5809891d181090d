#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Scm/Internal/Config/ScmConfig.hpp"
#include "Kiv/System/Scm/Internal/Feature.hpp"
#include "Kiv/System/Scm/Internal/Security/ScmSecurityNotifications.hpp"
#include "Kiv/System/Scm/Internal/Settings/ScmSettings.hpp"

#include <map>
#include <vector>

namespace Kiv::System::Acf::Internal::Settings
{
class EnvironmentVariables;
}

namespace Kiv::System::Scm::Internal
{

// Switches system features on and off: turns the stored feature states into
// overrides of the framework's environment variables before they are
// published at start-up, and announces the selection in force.
//
// A process singleton of the main process, created and destroyed by the Scm
// component; its start-up operations run on the main thread, one after the
// other.
class SystemConfigurationManager : public Kiv::Singleton<SystemConfigurationManager>,
                                   private Commons::Diagnostics::Logging::Loggable<SystemConfigurationManager>
{
public:
    using Features = std::map<String, Feature>;
    using FeatureGroups = std::map<String, std::vector<String>>;

    // Registers the security notifications; raises the singleton errors
    // without a notification manager.
    SystemConfigurationManager();
    SystemConfigurationManager(const SystemConfigurationManager&) = delete;
    SystemConfigurationManager& operator=(const SystemConfigurationManager&) = delete;

    void LoadSettings(const String& settingsPath);
    void SetupSettings();
    // Converts a legacy overrides file into the configuration once, then
    // deletes it.
    void MigrateOverriddenSettingsFile();
    void SubscribeServices() {}
    void LoadConfig();
    void SetupConfig() {}
    void SaveConfig();
    void GetEnvironmentVariables(Acf::Internal::Settings::EnvironmentVariables& variables) const;
    // Builds the features from the published variables and announces them.
    void CreateFeatures();
    void LogInitialFeatureConfiguration();

    // An empty group gives all features; an unknown group none.
    Features GetFeatures(const String& group) const;

    const Settings::ScmSettings& GetSettings() const noexcept { return this->settings; }
    const Config::ScmConfig& GetConfig() const noexcept { return this->config; }
    const String& GetCurrentProjectDirectoryLink() const noexcept { return this->currentProjectDirectoryLink; }

private:
    Settings::ScmSettings settings;
    Features features;
    FeatureGroups featureGroups;
    Config::ScmConfig config;
    String currentProjectDirectoryLink;
    Security::ScmSecurityNotifications securityNotifications;
};

} // namespace Kiv::System::Scm::Internal
