#include "Kiv/System/Watchdog/SystemWatchdogComponent.hpp"

#include "Kiv/System/Acf/IApplication.hpp"
#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/Io/File.hpp"
#include "Kiv/System/Commons/Xml/XmlConfigDocument.hpp"
#include "Kiv/System/Rsc/ServiceManager.hpp"
#include "Kiv/System/Watchdog/Internal/SystemWatchdogManagerInstance.hpp"
#include "Kiv/System/Watchdog/Services/Internal/WatchdogConfigServiceFactory.hpp"
#include "Kiv/System/Watchdog/Services/Internal/WatchdogConfigServiceProxyFactory.hpp"
#include "Kiv/System/Watchdog/Services/Internal/WatchdogInfoServiceFactory.hpp"
#include "Kiv/System/Watchdog/Services/Internal/WatchdogInfoServiceProxyFactory.hpp"
#include "Kiv/System/Watchdog/SystemWatchdogLibrary.hpp"

namespace Kiv::System::Watchdog
{

using Commons::Diagnostics::Logging::LogFormat;
using Commons::Diagnostics::Logging::LogLevel;
using Internal::SystemWatchdogManagerInstance;

SystemWatchdogComponent::SystemWatchdogComponent(Acf::IApplication& application, const String& name)
    : ComponentBase(application, SystemWatchdogLibrary::GetInstance(), name, Acf::ComponentCategory::System, startOrder,
          false)
{
}

std::shared_ptr<Acf::IComponent> SystemWatchdogComponent::Create(Acf::IApplication& application, const String& name)
{
    return std::make_shared<SystemWatchdogComponent>(application, name);
}

void SystemWatchdogComponent::Initialize()
{
    this->processName = this->GetApplication().GetName();
    LogFormat(log, LogLevel::Info, "starting SystemWatchdog on process: {0}", this->processName);
}

void SystemWatchdogComponent::SubscribeServices()
{
}

void SystemWatchdogComponent::LoadSettings(const String& settingsPath)
{
    Commons::Xml::XmlConfigDocument document("SystemWatchdogSettingsDocument", this->settings);
    this->settings.fullComponentName = this->GetFullName();
    document.Load(settingsPath);
}

void SystemWatchdogComponent::SetupSettings()
{
    if (this->IsPrimary())
    {
        LogFormat(log, LogLevel::Debug, "{0} works as primary", this->GetFullName());
        SystemWatchdogManagerInstance::CreateInstance().Init();
    }
    else if (this->settings.role == "secondary")
    {
        LogFormat(log, LogLevel::Debug, "{0} works as secondary", this->GetFullName());
    }
    else
    {
        throw Commons::InvalidConfigException(
            "{0}: wrong role for watchdog instance role: {1}", "SetupSettings", this->settings.role);
    }
}

void SystemWatchdogComponent::PublishServices()
{
    using namespace Services::Internal;
    auto& infoFactory = WatchdogInfoServiceFactory::GetInstance();
    Rsc::ServiceManager::PublishService(
        infoFactory.GetName(), WatchdogInfoServiceProxyFactory::GetInstance().GetServiceName(), infoFactory);
    auto& configFactory = WatchdogConfigServiceFactory::GetInstance();
    Rsc::ServiceManager::PublishService(
        configFactory.GetName(), WatchdogConfigServiceProxyFactory::GetInstance().GetServiceName(), configFactory);
}

void SystemWatchdogComponent::LoadConfig()
{
    if (!this->IsPrimary())
    {
        return;
    }
    Commons::Xml::XmlConfigDocument document("SystemWatchdogConfigDocument", this->config);
    if (Commons::Io::File::Exists(this->settings.primarySettings.configFile))
    {
        document.Load(this->settings.primarySettings.configFile);
    }
}

void SystemWatchdogComponent::SetupConfig()
{
    LogFormat(log, LogLevel::Trace, "{0} called", "SetupConfig");
    if (this->IsPrimary())
    {
        SystemWatchdogManagerInstance::Acquire()->Setup(this->settings.primarySettings, this->config);
    }
}

void SystemWatchdogComponent::Start()
{
    LogFormat(log, LogLevel::Trace, "{0} called", "Start");
    if (this->IsPrimary())
    {
        SystemWatchdogManagerInstance::Acquire()->StartOperation();
    }
}

void SystemWatchdogComponent::Stop()
{
    LogFormat(log, LogLevel::Trace, "{0} called", "Stop");
    if (this->IsPrimary() && !this->powerDownCalled)
    {
        SystemWatchdogManagerInstance::Acquire()->StopOperation();
    }
}

void SystemWatchdogComponent::ResetConfig()
{
    if (this->IsPrimary())
    {
        this->config.ResetConfig();
    }
}

void SystemWatchdogComponent::PowerDown()
{
    LogFormat(log, LogLevel::Trace, "{0} called", "PowerDown");
    this->Stop();
    this->powerDownCalled = true;
}

void SystemWatchdogComponent::Dispose()
{
    if (this->IsPrimary())
    {
        SystemWatchdogManagerInstance::DisposeInstance();
    }
}

} // namespace Kiv::System::Watchdog
