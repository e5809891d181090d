#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Acf/Internal/Pm/ComponentProvider.hpp"
#include "Kiv/System/Acf/Internal/Pm/LoadedLibrary.hpp"
#include "Kiv/System/Acf/Services/Internal/ComponentProperties.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>

namespace Kiv::System::Acf
{
class IApplication;
class IComponent;
} // namespace Kiv::System::Acf

namespace Kiv::System::Acf::Internal
{
class ApplicationShutdownState;
}

namespace Kiv::System::Acf::Internal::Pm
{

// The one process manager of a process (Singleton<ProcessManager>): loads and
// counts the component libraries, creates components by type name, calls one
// phase of one component at a time, and builds up and tears down components
// with rollback. It keeps no order of its own: the system manager (through the
// process-manager service) and the default-library manager decide.
//
// Locking: none for its own state. Its callers (the main thread during set-up
// and tear-down, the remoting thread serving the process-manager service) must
// not overlap. ShutdownProcess and SetEnvironmentVariable are the exceptions:
// they touch only atomics, the shutdown event and the variable registry, which
// has its own lock, and may be called from any thread.
//
// Lifetime: the service stays published after Dispose, so a remote call can
// arrive while the application disposes and destroys the instance. Every
// service call holds a ServedCall (shared lock of servedCallsMutex) for its
// duration and reaches the instance through servingInstance. Dispose and
// DisposeInstance take the lock exclusively (bounded wait), so they wait for
// the calls in flight and see what those calls changed; DisposeInstance
// clears servingInstance before the object is freed, so later calls find
// none. Create and dispose the instance with ProcessManager::CreateInstance
// and ProcessManager::DisposeInstance.
class ProcessManager : public Singleton<ProcessManager>,
                       private Commons::Diagnostics::Logging::Loggable<ProcessManager>
{
public:
    using ComponentProperties = Services::Internal::ComponentProperties;

    // The application is handed to every component factory; ShutdownProcess
    // asks the shutdown state to end the process.
    ProcessManager(IApplication& application, ApplicationShutdownState& shutdownState);
    ~ProcessManager();

    // The process singleton, also served to the process-manager service.
    static ProcessManager& CreateInstance(IApplication& application, ApplicationShutdownState& shutdownState);
    // Waits (bounded) for the service calls in flight, withdraws the instance
    // from the service and destroys it.
    static void DisposeInstance();

    ProcessManager(const ProcessManager&) = delete;
    ProcessManager& operator=(const ProcessManager&) = delete;

    // Loads the static libraries and publishes the process-manager service.
    void Setup();
    void LoadStaticLibraries();

    bool TryLoadLibrary(const String& libraryName, const String& libraryPath);
    bool LoadLibrary(const String& libraryName, const String& libraryPath);
    // KeyNotFoundException "Could not find library '{0}'." for a name not loaded.
    void UnloadLibrary(const String& libraryName);
    // KeyNotFoundException "Library '{0}' not found." for a name not loaded.
    LoadedLibrary& GetLibrary(const String& libraryName);
    void UnloadSharedLibraries();

    ComponentProperties CreateComponent(
        const String& componentType, const String& componentName, const String& libraryName);
    ComponentProperties CreateStaticComponent(const String& componentType, const String& componentName);
    void DestroyComponent(const String& componentName);

    // The phases. The forms that take a name raise InvalidOperationException
    // "Component '{}' does not exist" for a name that is not registered.
    void InitializeComponent(IComponent& component) const;
    void InitializeComponent(const String& componentName) const;
    void SubscribeComponentServices(IComponent& component) const;
    void SubscribeComponentServices(const String& componentName) const;
    void LoadComponentSettings(IComponent& component, const String& settingsPath) const;
    void LoadComponentSettings(const String& componentName, const String& settingsPath) const;
    void SetupComponentSettings(IComponent& component) const;
    void SetupComponentSettings(const String& componentName) const;
    void PublishComponentServices(IComponent& component) const;
    void PublishComponentServices(const String& componentName) const;
    void LoadComponentConfig(IComponent& component) const;
    void LoadComponentConfig(const String& componentName) const;
    void SetupComponentConfig(IComponent& component) const;
    void SetupComponentConfig(const String& componentName) const;
    void StartComponent(IComponent& component) const;
    void StartComponent(const String& componentName) const;
    void StopComponent(IComponent& component) const;
    void StopComponent(const String& componentName) const;
    void ResetComponentConfig(IComponent& component) const;
    void ResetComponentConfig(const String& componentName) const;
    void DisposeComponent(IComponent& component) const;
    void DisposeComponent(const String& componentName) const;
    void PowerDownComponent(IComponent& component) const;
    void PowerDownComponent(const String& componentName) const;

    // Creates the component and runs every phase up to Start; a failing phase
    // is undone (see the source) and its exception raised again.
    ComponentProperties BuildUpComponent(const String& componentName, const String& componentType,
        const String& libraryName, const String& settingsPath);
    // Stop, ResetConfig, Dispose and unregistration, each also after an
    // earlier one failed; then InvalidOperationException with the text of the
    // last failure.
    void TearDownComponent(const String& componentName);

    bool SetEnvironmentVariable(const String& name, const String& value) const;
    void ShutdownProcess();
    // Releases the components, then unloads the static and the shared libraries.
    void Dispose();

    ComponentProvider& GetComponentProvider() { return componentProvider; }
    const ComponentProvider& GetComponentProvider() const { return componentProvider; }

    // One call of the process-manager service: the instance, kept alive until
    // the object goes. Raises "Singleton instance of type '{0}' was not
    // created yet!" when there is none.
    class ServedCall
    {
    public:
        ServedCall();
        ProcessManager& GetManager() const { return *manager; }

    private:
        std::shared_lock<std::shared_mutex> lock;
        ProcessManager* manager;
    };

    // How long Dispose and DisposeInstance wait for service calls in flight.
    static constexpr std::uint32_t servedCallsWaitSeconds = 30;

private:
    // Exclusive, or (after the bounded wait, reported) not owned.
    static std::unique_lock<std::shared_mutex> LockOutServedCalls();

    static std::shared_mutex servedCallsMutex;
    static std::atomic<ProcessManager*> servingInstance; // written under servedCallsMutex held exclusively

    std::shared_ptr<IComponent> GetRegisteredComponent(const String& componentName) const;
    static ComponentProperties GetProperties(const IComponent& component);

    IApplication& application;
    ApplicationShutdownState& shutdownState;
    std::map<String, LoadedLibrary> libraries;
    std::list<LoadedLibrary> staticLibraries;
    ComponentProvider componentProvider;
};

} // namespace Kiv::System::Acf::Internal::Pm
