#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Acf/Internal/Sm/ComponentsController.hpp"
#include "Kiv/System/Acf/Internal/Sm/Data/ProcessData.hpp"
#include "Kiv/System/Acf/Internal/Sm/Data/SettingsData.hpp"
#include "Kiv/System/Acf/Internal/Sm/ProcessesController.hpp"
#include "Kiv/System/Acf/Internal/Sm/SystemManagerNotifications.hpp"
#include "Kiv/System/Acf/Services/ComponentInfo.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace Kiv::System::Acf::Internal
{
class ApplicationBase;
}

namespace Kiv::System::Acf::Internal::Settings
{
class ProcessSettings;
}

namespace Kiv::System::Acf::Internal::Sm
{

// The one object of the main process that sees the whole system: reads the
// component configuration, has the processes controller start the children
// and load the libraries, has the components controller create and drive
// every component of every process, reports the system state through
// notifications, publishes the system manager services and takes the system
// down again.
//
// States (sent as notifications): None, Ready, Stop, Running. A required
// component that fails in the settings step ends the start with its
// exception; one that fails in the config or start step leaves the system in
// Stop with the error flag: nothing is started (or what was started is
// stopped again) and the system waits for its shut-down.
//
// Threads: SetupSystem and Dispose run on the main thread; the queries,
// PowerDown, RestartSystem and SetEnvironmentVariable come from remote-call
// threads. The queries read the components controller's snapshot and the
// processes controller's guarded map, never the lists the main thread builds.
//
// Lifetime: the services stay published while the application tears the
// system down. Every service call holds a ServedCall (shared lock of
// servedCallsMutex) and reaches the instance only through it; DisposeInstance
// takes the lock exclusively (bounded wait) and withdraws the instance before
// it is freed, so a later call finds none. Create and dispose the instance
// with SystemManager::CreateInstance and SystemManager::DisposeInstance.
class SystemManager : public Kiv::Singleton<SystemManager>,
                      private Commons::Diagnostics::Logging::Loggable<SystemManager>
{
public:
    // A service call's hold on the instance; the singleton's error when there
    // is none.
    class ServedCall
    {
    public:
        ServedCall();
        SystemManager& GetManager() const noexcept { return *this->manager; }

    private:
        std::shared_lock<std::shared_mutex> lock;
        SystemManager* manager;
    };

    // How long DisposeInstance waits for service calls in flight.
    static constexpr std::uint32_t servedCallsWaitSeconds = 30;

    SystemManager(ApplicationBase& application, const Settings::ProcessSettings& processSettings, bool singleProcess);
    ~SystemManager();

    // The process singleton, also served to the system manager services.
    static SystemManager& CreateInstance(
        ApplicationBase& application, const Settings::ProcessSettings& processSettings, bool singleProcess);
    // Waits (bounded) for the service calls in flight, withdraws the instance
    // from the services and destroys it.
    static void DisposeInstance();

    SystemManager(const SystemManager&) = delete;
    SystemManager& operator=(const SystemManager&) = delete;

    void PublishServices();
    void SetupSystem();
    void SetupSystemSettings();
    void LoadConfig();
    void GetSettings();
    void CreateProjectSymlink();
    void Dispose();
    void PowerDown();
    void RestartSystem();
    // Asks the application to shut down without restart.
    void Shutdown();

    bool SetEnvironmentVariable(const String& name, const String& value);
    bool ResolveDeprecatedVariableName(const String& name, String& resolvedName) const;
    String GetProcessNameOfComponent(const String& componentName) const;
    std::vector<String> GetComponentsOfType(const String& componentType) const;
    std::vector<String> GetApplicationNames() const;
    std::vector<Services::ComponentInfo> GetComponentInfos() const;

    ProcessesController& GetProcessesController() noexcept { return this->processesController; }
    ComponentsController& GetComponentsController() noexcept { return this->componentsController; }

private:
    // Exclusive, or (after the bounded wait, reported) not owned.
    static std::unique_lock<std::shared_mutex> LockOutServedCalls();

    static std::shared_mutex servedCallsMutex;
    static std::atomic<SystemManager*> servingInstance; // written under servedCallsMutex held exclusively

    ApplicationBase& application;
    Data::SettingsData settingsData;
    Data::ProcessTable processTable;
    bool singleProcess;
    ProcessesController processesController;
    ComponentsController componentsController;
    SystemManagerNotifications notifications;
};

} // namespace Kiv::System::Acf::Internal::Sm
