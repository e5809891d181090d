#include "Kiv/System/Scm/Internal/SystemConfigurationManager.hpp"

#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Environment.hpp"
#include "Kiv/System/Commons/Io/File.hpp"
#include "Kiv/System/Commons/Xml/MultiXmlConfigDocument.hpp"
#include "Kiv/System/Commons/Xml/XmlConfigDocument.hpp"
#include "Kiv/System/Scm/Internal/Settings/OverriddenSettings.hpp"

#include <sstream>

namespace Kiv::System::Scm::Internal
{

using Commons::Environment;
using Commons::Diagnostics::Logging::LogFormat;
using Commons::Diagnostics::Logging::LogLevel;
using Commons::Xml::MultiXmlConfigDocument;
using Commons::Xml::XmlConfigDocument;

namespace
{

// "true" or "false" in word form; anything else is no bool.
bool TryParseBool(const String& text, bool& value)
{
    std::istringstream stream(text.GetStdString());
    bool parsed = false;
    stream >> std::boolalpha >> parsed;
    if (stream.fail() || stream.peek() != std::char_traits<char>::eof())
    {
        return false;
    }
    value = parsed;
    return true;
}

} // namespace

SystemConfigurationManager::SystemConfigurationManager() = default;

void SystemConfigurationManager::LoadSettings(const String& settingsPath)
{
    XmlConfigDocument document(Settings::ScmSettings::documentXmlName, this->settings);
    document.Load(settingsPath);
}

void SystemConfigurationManager::SetupSettings()
{
    const String& variable = this->settings.pathSettings.currentProjectDirectoryEnvironmentVariable;
    (void)Environment::GetDefaultVariableValue(variable.CStr(), this->currentProjectDirectoryLink);
}

void SystemConfigurationManager::MigrateOverriddenSettingsFile()
{
    const String& legacyPath = this->settings.pathSettings.deprecatedSettingsPath;
    if (legacyPath.empty() || !Commons::Io::File::Exists(legacyPath))
    {
        return;
    }
    Settings::OverriddenSettings overridden;
    XmlConfigDocument document(Settings::OverriddenSettings::documentXmlName, overridden);
    document.Load(legacyPath);
    this->config.GetFeaturesConfig().Clear();
    overridden.MigrateToConfiguration(this->settings, this->config);
    this->SaveConfig();
    Commons::Io::File::Delete(legacyPath);
    LogFormat(log, LogLevel::Info, "Scm.acf.settings file was migrated from '{}' to '{}'", legacyPath,
        this->settings.configSettings.GetPath());
}

void SystemConfigurationManager::LoadConfig()
{
    MultiXmlConfigDocument document(Config::ScmConfig::documentXmlName, this->config);
    if (document.TryLoad(this->settings.configSettings))
    {
        LogFormat(log, LogLevel::Debug, "Loaded config file");
    }
    const auto& stored = this->config.GetFeaturesConfig().GetFeatures();
    if (stored.find(Config::FeaturesConfig::featureIdPN) != stored.end())
    {
        this->config.Migrate();
        this->SaveConfig();
    }
}

void SystemConfigurationManager::SaveConfig()
{
    XmlConfigDocument document(Config::ScmConfig::documentXmlName, this->config);
    document.Save(this->settings.configSettings.GetPath());
}

void SystemConfigurationManager::GetEnvironmentVariables(Acf::Internal::Settings::EnvironmentVariables& variables) const
{
    this->config.GetEnvironmentVariablesToOverride(this->settings, variables);
}

void SystemConfigurationManager::CreateFeatures()
{
    for (const auto& [id, definition] : this->settings.featureDefinitions.definitions)
    {
        bool isEnabledByDefault = true;
        bool isEnabled = true;
        bool offered = true;
        for (const auto& variable : definition.environmentVariables.variables)
        {
            String defaultText;
            bool defaultValue = false;
            if (!Environment::GetDefaultVariableValue(variable.name.CStr(), defaultText)
                || !TryParseBool(defaultText, defaultValue))
            {
                offered = false;
                break;
            }
            isEnabledByDefault = isEnabledByDefault && defaultValue;
            String currentText;
            bool currentValue = false;
            if (Environment::GetVariableValue(variable.name.CStr(), currentText) && TryParseBool(currentText, currentValue))
            {
                isEnabled = isEnabled && currentValue;
            }
        }
        if (!offered)
        {
            continue;
        }
        this->features.try_emplace(id, definition, isEnabledByDefault, isEnabled);
        for (const String& group : definition.groups)
        {
            this->featureGroups[group].push_back(id);
        }
    }
    this->LogInitialFeatureConfiguration();
}

void SystemConfigurationManager::LogInitialFeatureConfiguration()
{
    std::vector<String> enabled;
    std::vector<String> disabled;
    for (const auto& [id, feature] : this->features)
    {
        (feature.IsEnabled() ? enabled : disabled).push_back(id);
    }
    this->securityNotifications.SendFeaturesConfiguredNotification(enabled, disabled);
}

SystemConfigurationManager::Features SystemConfigurationManager::GetFeatures(const String& group) const
{
    if (group.empty())
    {
        return this->features;
    }
    Features result;
    const auto members = this->featureGroups.find(group);
    if (members == this->featureGroups.end())
    {
        return result;
    }
    for (const String& id : members->second)
    {
        const auto feature = this->features.find(id);
        if (feature != this->features.end())
        {
            result.emplace(id, feature->second);
        }
    }
    return result;
}

} // namespace Kiv::System::Scm::Internal
