#include "Kiv/System/Acf/Internal/Sm/SystemManager.hpp"

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/TypeName.hpp"
#include "Kiv/System/Acf/Internal/ApplicationBase.hpp"
#include "Kiv/System/Acf/Internal/DefaultLibraryManager.hpp"
#include "Kiv/System/Acf/Internal/Security/AcfSecurityNotifications.hpp"
#include "Kiv/System/Acf/Internal/Settings/EnvironmentVariables.hpp"
#include "Kiv/System/Acf/Internal/Sm/Config/AcfConfiguration.hpp"
#include "Kiv/System/Acf/Internal/Sm/Config/AcfConfigurationLoader.hpp"
#include "Kiv/System/Acf/Services/Internal/SystemManagerServiceFactory.hpp"
#include "Kiv/System/Acf/Services/Internal/SystemManagerServiceProxyFactory.hpp"
#include "Kiv/System/Acf/Services/SystemManagerServiceFactory.hpp"
#include "Kiv/System/Acf/Services/SystemManagerServiceProxyFactory.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Environment.hpp"
#include "Kiv/System/Commons/Io/Directory.hpp"
#include "Kiv/System/Nm/Internal/NotificationManagerSetup.hpp"
#include "Kiv/System/Rsc/Internal/RscServiceManager.hpp"
#include "Kiv/System/Rsc/ServiceManager.hpp"

#include <chrono>
#include <filesystem>
#include <thread>
#include <system_error>

namespace Kiv::System::Acf::Internal::Sm
{

using Commons::Environment;
using Commons::Diagnostics::Logging::LogFormat;
using Commons::Diagnostics::Logging::LogLevel;
using NmPayload::Acf::SystemManagerState;
using Security::AcfSecurityNotifications;

std::shared_mutex SystemManager::servedCallsMutex;
std::atomic<SystemManager*> SystemManager::servingInstance{nullptr};

SystemManager::ServedCall::ServedCall() : lock(servedCallsMutex), manager(servingInstance.load())
{
    if (this->manager == nullptr)
    {
        throw Kiv::Exception("Singleton instance of type '{0}' was not created yet!", TypeName<SystemManager>());
    }
}

SystemManager& SystemManager::CreateInstance(
    ApplicationBase& application, const Settings::ProcessSettings& processSettings, bool singleProcess)
{
    SystemManager& instance = Singleton<SystemManager>::CreateInstance(application, processSettings, singleProcess);
    const auto exclusive = LockOutServedCalls();
    servingInstance.store(&instance);
    return instance;
}

void SystemManager::DisposeInstance()
{
    {
        const auto exclusive = LockOutServedCalls();
        servingInstance.store(nullptr);
    }
    Singleton<SystemManager>::DisposeInstance();
}

std::unique_lock<std::shared_mutex> SystemManager::LockOutServedCalls()
{
    // A polling wait: the timed locks of the standard library are not seen
    // by the thread checker of the test builds.
    std::unique_lock<std::shared_mutex> exclusive(servedCallsMutex, std::defer_lock);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(servedCallsWaitSeconds);
    while (!exclusive.try_lock())
    {
        if (std::chrono::steady_clock::now() >= limit)
        {
            LogFormat(log, LogLevel::Error, "Calls of the system manager services still run after {0} s.",
                servedCallsWaitSeconds);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return exclusive;
}

SystemManager::SystemManager(
    ApplicationBase& application, const Settings::ProcessSettings& processSettings, bool singleProcess)
    : application(application)
    , singleProcess(singleProcess)
    , processesController(this->processTable, processSettings, application.GetName())
    , componentsController(this->processTable, application.GetName())
{
    if (!AcfSecurityNotifications::IsCreated())
    {
        AcfSecurityNotifications::CreateInstance();
    }
}

SystemManager::~SystemManager()
{
    try
    {
        this->Dispose();
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(log, LogLevel::Error, "Exception occurs while disposing the system manager: {0}", e.ToString());
    }
    catch (const std::exception& e)
    {
        LogFormat(log, LogLevel::Error, "Exception occurs while disposing the system manager: {0}", e.what());
    }
    if (AcfSecurityNotifications::IsCreated())
    {
        AcfSecurityNotifications::GetInstance().Dispose();
        AcfSecurityNotifications::DisposeInstance();
    }
}

void SystemManager::PublishServices()
{
    auto& publicFactory = Services::SystemManagerServiceFactory::GetInstance();
    Rsc::ServiceManager::PublishService(publicFactory.GetName(),
        Services::SystemManagerServiceProxyFactory::GetInstance().GetServiceName(), publicFactory);
    auto& internalFactory = Services::Internal::SystemManagerServiceFactory::GetInstance();
    Rsc::ServiceManager::PublishService(internalFactory.GetName(),
        Services::Internal::SystemManagerServiceProxyFactory::GetInstance().GetServiceName(), internalFactory);
}

void SystemManager::SetupSystem()
{
    this->notifications.SendStartupNotification();
    this->notifications.SendStateNotification(SystemManagerState::None, false, false);
    this->CreateProjectSymlink();
    this->SetupSystemSettings();
    this->notifications.SendStateNotification(SystemManagerState::Ready, false, this->componentsController.GetWarning());
    bool error = false;
    if (!this->componentsController.SetupComponentsConfig())
    {
        this->notifications.SendStateNotification(
            SystemManagerState::Ready, true, this->componentsController.GetWarning());
        error = true;
    }
    this->notifications.SendStateNotification(SystemManagerState::Stop, error, this->componentsController.GetWarning());
    Nm::Internal::NotificationManagerSetup::StartDispatching();
    if (error)
    {
        // A required component is not configured: nothing may run.
        LogFormat(log, LogLevel::Error, "A required component failed: the system stays in state Stop.");
        return;
    }
    if (!this->componentsController.StartComponents())
    {
        LogFormat(log, LogLevel::Error, "A required component failed to start: the system stays in state Stop.");
        this->componentsController.StopComponents();
        this->notifications.SendStateNotification(
            SystemManagerState::Stop, true, this->componentsController.GetWarning());
        return;
    }
    this->notifications.SendStateNotification(
        SystemManagerState::Running, false, this->componentsController.GetWarning());
    this->componentsController.ClearWarning();
}

void SystemManager::SetupSystemSettings()
{
    this->GetSettings();
    this->LoadConfig();
    this->processesController.StartProcesses(this->settingsData.executablePath);
    this->processesController.LoadLibraries();
    this->componentsController.CreateComponents();
    this->componentsController.SetupComponentsSettings();
}

void SystemManager::GetSettings()
{
    this->settingsData.executablePath = this->application.GetExecutablePath();
}

void SystemManager::LoadConfig()
{
    LogFormat(log, LogLevel::Debug, "Loading configuration from: {0}", this->application.GetConfigPath());
    Config::AcfConfiguration configuration;
    Config::AcfConfigurationLoader::Load(
        this->application.GetConfigPath(), this->singleProcess, configuration, this->application.GetName());
    this->processesController.SetupConfig(configuration, this->singleProcess);
    this->componentsController.SetupConfig(configuration, this->singleProcess);
}

void SystemManager::CreateProjectSymlink()
{
    String projectDir;
    if (!Environment::GetVariableValue("KIV_PATH_PROJECT_TOLVA_DIR", projectDir))
    {
        LogFormat(log, LogLevel::Info, "KIV_PATH_PROJECT_TOLVA_DIR environment variable not set");
        return;
    }
    String currentDir;
    if (!Environment::GetVariableValue("KIV_PATH_PROJECT_CURRENT_DIR", currentDir))
    {
        LogFormat(log, LogLevel::Info, "KIV_PATH_PROJECT_CURRENT_DIR environment variable not set");
        return;
    }
    if (Commons::Io::Directory::Exists(currentDir))
    {
        return;
    }
    namespace fs = std::filesystem;
    const fs::path link(currentDir.GetStdString());
    // Anything at the path, a dangling link included, stays.
    const fs::file_status status = fs::symlink_status(link);
    if (status.type() != fs::file_type::not_found)
    {
        return;
    }
    const fs::path target = fs::path(projectDir.GetStdString()).lexically_relative(link.parent_path());
    fs::create_directory_symlink(target, link);
}

void SystemManager::Dispose()
{
    this->componentsController.Dispose();
    this->processesController.StopProcesses();
    Kiv::AppDomainSingleton<Rsc::Internal::RscServiceManager>::GetInstance().CloseAllClients(false);
    this->processTable.clear();
}

void SystemManager::PowerDown()
{
    this->componentsController.PowerDownComponents();
}

void SystemManager::RestartSystem()
{
    this->application.RestartSystem();
}

void SystemManager::Shutdown()
{
    this->application.RequestShutdown(false);
}

bool SystemManager::SetEnvironmentVariable(const String& name, const String& value)
{
    return this->processesController.SetEnvironmentVariable(name, value);
}

bool SystemManager::ResolveDeprecatedVariableName(const String& name, String& resolvedName) const
{
    return this->application.GetAcfSettings().GetEnvironmentVariables().ResolveDeprecatedVariableName(
        name, resolvedName);
}

String SystemManager::GetProcessNameOfComponent(const String& componentName) const
{
    for (const auto& entry : *this->componentsController.GetSnapshot())
    {
        if (entry.name == componentName)
        {
            return entry.processName;
        }
    }
    return String();
}

std::vector<String> SystemManager::GetComponentsOfType(const String& componentType) const
{
    std::vector<String> names;
    for (const auto& entry : *this->componentsController.GetSnapshot())
    {
        if (entry.type == componentType)
        {
            names.push_back(entry.name);
        }
    }
    return names;
}

std::vector<String> SystemManager::GetApplicationNames() const
{
    return this->processesController.GetApplicationNames();
}

std::vector<Services::ComponentInfo> SystemManager::GetComponentInfos() const
{
    std::vector<Services::ComponentInfo> infos = this->application.GetDefaultLibraryManager().GetComponentInfos();
    const auto snapshot = this->componentsController.GetSnapshot();
    infos.reserve(infos.size() + snapshot->size());
    for (const auto& entry : *snapshot)
    {
        Services::ComponentInfo info;
        info.componentName = entry.name;
        info.componentType = entry.type;
        info.libraryName = entry.library;
        info.startOrder = entry.startOrder;
        info.isRequired = entry.isRequired;
        info.isEnabled = entry.isEnabled;
        infos.push_back(info);
    }
    return infos;
}

} // namespace Kiv::System::Acf::Internal::Sm
