#include "Kiv/System/Scm/ScmComponent.hpp"

#include "Kiv/System/Scm/Internal/SystemConfigurationManager.hpp"
#include "Kiv/System/Scm/ScmLibrary.hpp"

namespace Kiv::System::Scm
{

using Internal::SystemConfigurationManager;

ScmComponent::ScmComponent(Acf::IApplication& application, const String& name)
    : ComponentBase(application, ScmLibrary::GetInstance(), name, Acf::ComponentCategory::System, startOrder, true)
{
}

std::shared_ptr<Acf::IComponent> ScmComponent::Create(Acf::IApplication& application, const String& name)
{
    return std::make_shared<ScmComponent>(application, name);
}

void ScmComponent::Initialize()
{
    SystemConfigurationManager::CreateInstance();
}

void ScmComponent::SubscribeServices()
{
    SystemConfigurationManager::GetInstance().SubscribeServices();
}

void ScmComponent::LoadSettings(const String& settingsPath)
{
    SystemConfigurationManager::GetInstance().LoadSettings(settingsPath);
}

void ScmComponent::SetupSettings()
{
    SystemConfigurationManager& manager = SystemConfigurationManager::GetInstance();
    manager.SetupSettings();
    manager.MigrateOverriddenSettingsFile();
}

void ScmComponent::PublishServices()
{
    // The system configuration service comes with the run-time operations of
    // the manager; until then the component publishes nothing.
}

void ScmComponent::LoadConfig()
{
    SystemConfigurationManager::GetInstance().LoadConfig();
}

void ScmComponent::SetupConfig()
{
    SystemConfigurationManager::GetInstance().SetupConfig();
}

void ScmComponent::ResetConfig()
{
}

void ScmComponent::Dispose()
{
    SystemConfigurationManager::DisposeInstance();
}

void ScmComponent::PowerDown()
{
}

void ScmComponent::GetEnvironmentVariables(Acf::Internal::Settings::EnvironmentVariables& variables)
{
    SystemConfigurationManager::GetInstance().GetEnvironmentVariables(variables);
}

void ScmComponent::OnEnvironmentVariablesPublished()
{
    SystemConfigurationManager::GetInstance().CreateFeatures();
}

} // namespace Kiv::System::Scm
