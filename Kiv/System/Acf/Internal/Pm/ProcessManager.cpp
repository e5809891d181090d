#include "Kiv/System/Acf/Internal/Pm/ProcessManager.hpp"

#include "Kiv/System/Acf/IApplication.hpp"
#include "Kiv/System/Acf/IComponent.hpp"
#include "Kiv/System/Acf/IComponentFactory.hpp"
#include "Kiv/System/Acf/IControllerComponent.hpp"
#include "Kiv/System/Acf/ILibrary.hpp"
#include "Kiv/System/Acf/Internal/ApplicationShutdownState.hpp"
#include "Kiv/System/Acf/Internal/Pm/SharedLibraryLoader.hpp"
#include "Kiv/System/Acf/Internal/Pm/StaticLibrariesLoader.hpp"
#include "Kiv/System/Acf/Services/Internal/ProcessManagerServiceFactory.hpp"
#include "Kiv/System/Acf/Services/Internal/ProcessManagerServiceProxyFactory.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/Environment.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/KeyNotFoundException.hpp"
#include "Kiv/TypeName.hpp"
#include "Kiv/System/Rsc/ServiceManager.hpp"

#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>
#include <utility>

namespace Kiv::System::Acf::Internal::Pm
{

using Commons::ArgumentException;
using Commons::InvalidOperationException;
using Commons::KeyNotFoundException;
using Commons::Diagnostics::Logging::LogFormat;
using Commons::Diagnostics::Logging::LogLevel;

namespace
{

constexpr const char* noFactoryMessage =
    "{0}: Can't create component '{1}' of type {2}, because no registered factory method for this type exists.";

// The text of the exception being handled, for the log.
String CurrentExceptionText()
{
    try
    {
        throw;
    }
    catch (const Kiv::Exception& e)
    {
        return e.ToString();
    }
    catch (const std::exception& e)
    {
        return String(e.what());
    }
    catch (...)
    {
        return String("unknown exception");
    }
}

} // namespace

ProcessManager::ProcessManager(IApplication& application, ApplicationShutdownState& shutdownState)
    : application(application), shutdownState(shutdownState)
{
}

std::shared_mutex ProcessManager::servedCallsMutex;
std::atomic<ProcessManager*> ProcessManager::servingInstance{nullptr};

ProcessManager::ServedCall::ServedCall() : lock(servedCallsMutex), manager(servingInstance.load())
{
    if (this->manager == nullptr)
    {
        throw Kiv::Exception("Singleton instance of type '{0}' was not created yet!", TypeName<ProcessManager>());
    }
}

ProcessManager::~ProcessManager() = default;

ProcessManager& ProcessManager::CreateInstance(IApplication& application, ApplicationShutdownState& shutdownState)
{
    ProcessManager& instance = Singleton<ProcessManager>::CreateInstance(application, shutdownState);
    const auto exclusive = LockOutServedCalls();
    servingInstance.store(&instance);
    return instance;
}

void ProcessManager::DisposeInstance()
{
    {
        const auto exclusive = LockOutServedCalls();
        servingInstance.store(nullptr);
    }
    Singleton<ProcessManager>::DisposeInstance();
}

std::unique_lock<std::shared_mutex> ProcessManager::LockOutServedCalls()
{
    // A plain polling wait: the timed lock of the standard library is not
    // seen by the thread checkers, and this runs twice per process.
    std::unique_lock<std::shared_mutex> exclusive(servedCallsMutex, std::defer_lock);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(servedCallsWaitSeconds);
    while (!exclusive.try_lock())
    {
        if (std::chrono::steady_clock::now() >= limit)
        {
            // Logging may be gone by now.
            std::printf("WARN: ProcessManager: calls of its service still run after %u s\n",
                static_cast<unsigned>(servedCallsWaitSeconds));
            std::fflush(stdout);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return exclusive;
}

void ProcessManager::Setup()
{
    this->LoadStaticLibraries();
    // The factory's provider name is empty: the process's default provider.
    auto& factory = Services::Internal::ProcessManagerServiceFactory::GetInstance();
    const String providerName(factory.GetName());
    Rsc::ServiceManager::PublishService(providerName.c_str(),
        Services::Internal::ProcessManagerServiceProxyFactory::GetInstance().GetServiceName(), factory);
}

void ProcessManager::LoadStaticLibraries()
{
    this->staticLibraries.clear();
    this->staticLibraries = StaticLibrariesLoader::LoadLibraries();
}

bool ProcessManager::TryLoadLibrary(const String& libraryName, const String& libraryPath)
{
    const auto position = this->libraries.find(libraryName);
    if (position != this->libraries.end())
    {
        ++position->second.loadCount;
        return true;
    }
    LoadedLibrary loaded = SharedLibraryLoader::Load(libraryPath, false, {});
    loaded.loadCount = 1;
    LogFormat(log, LogLevel::Debug, "Shared Library '{0}' with path '{1}' loaded.", libraryName, libraryPath);
    this->libraries.emplace(libraryName, std::move(loaded));
    return true;
}

bool ProcessManager::LoadLibrary(const String& libraryName, const String& libraryPath)
{
    return this->TryLoadLibrary(libraryName, libraryPath);
}

void ProcessManager::UnloadLibrary(const String& libraryName)
{
    const auto position = this->libraries.find(libraryName);
    if (position == this->libraries.end())
    {
        throw KeyNotFoundException("Could not find library '{0}'.", libraryName);
    }
    if (--position->second.loadCount != 0)
    {
        return;
    }
    SharedLibraryLoader::Unload(position->second);
    this->libraries.erase(position);
    LogFormat(log, LogLevel::Debug, "Shared Library '{0}' unloaded.", libraryName);
}

LoadedLibrary& ProcessManager::GetLibrary(const String& libraryName)
{
    const auto position = this->libraries.find(libraryName);
    if (position == this->libraries.end())
    {
        throw KeyNotFoundException("Library '{0}' not found.", libraryName);
    }
    return position->second;
}

void ProcessManager::UnloadSharedLibraries()
{
    for (auto& entry : this->libraries)
    {
        SharedLibraryLoader::Unload(entry.second);
    }
    this->libraries.clear();
}

ProcessManager::ComponentProperties ProcessManager::GetProperties(const IComponent& component)
{
    ComponentProperties properties;
    properties.StartOrder = component.GetStartOrder();
    properties.Category = component.GetCategory();
    properties.IsSystemComponent = component.IsSystemComponent();
    properties.IsControllerComponent = dynamic_cast<const IControllerComponent*>(&component) != nullptr;
    return properties;
}

ProcessManager::ComponentProperties ProcessManager::CreateComponent(
    const String& componentType, const String& componentName, const String& libraryName)
{
    if (libraryName.IsEmpty())
    {
        return this->CreateStaticComponent(componentType, componentName);
    }
    LoadedLibrary& loaded = this->GetLibrary(libraryName);
    // A library file without an entry has no factory; a factory function may
    // return no component: both are refused like an unknown type, instead of
    // registering or dereferencing nothing.
    if (loaded.library == nullptr)
    {
        throw InvalidOperationException(noFactoryMessage, "CreateComponent", componentName, componentType);
    }
    std::shared_ptr<IComponent> component =
        loaded.library->GetComponentFactory().CreateComponent(this->application, componentType, componentName);
    if (component == nullptr)
    {
        throw InvalidOperationException(noFactoryMessage, "CreateComponent", componentName, componentType);
    }
    this->componentProvider.AddComponent(component);
    LogFormat(log, LogLevel::Debug, "Component '{0}' of type '{1}' (Version {2}) from library '{3} created.",
        componentName, componentType, component->GetVersion().ToString(), libraryName);
    return GetProperties(*component);
}

ProcessManager::ComponentProperties ProcessManager::CreateStaticComponent(
    const String& componentType, const String& componentName)
{
    std::shared_ptr<IComponent> component;
    for (const LoadedLibrary& loaded : this->staticLibraries)
    {
        if (loaded.library == nullptr)
        {
            continue;
        }
        IComponentFactory& factory = loaded.library->GetComponentFactory();
        if (factory.ContainsComponentType(componentType))
        {
            component = factory.CreateComponent(this->application, componentType, componentName);
            break;
        }
    }
    if (component == nullptr)
    {
        throw InvalidOperationException(noFactoryMessage, "CreateStaticComponent", componentName, componentType);
    }
    this->componentProvider.AddComponent(component);
    LogFormat(log, LogLevel::Debug, "Component '{0}' of type '{1}' from static library created.", componentName,
        componentType);
    // The same properties as for a component of a shared library: a
    // controller component of a static library that reported false here would
    // never be started by the system manager.
    return GetProperties(*component);
}

void ProcessManager::DestroyComponent(const String& componentName)
{
    this->componentProvider.RemoveComponent(componentName);
    LogFormat(log, LogLevel::Debug, "Component '{0}' destroyed.", componentName);
}

std::shared_ptr<IComponent> ProcessManager::GetRegisteredComponent(const String& componentName) const
{
    std::shared_ptr<IComponent> component = this->componentProvider.GetComponent(componentName);
    if (component == nullptr)
    {
        // A name from a remote caller that names no component must not reach
        // a null pointer.
        throw InvalidOperationException("Component '{}' does not exist", componentName);
    }
    return component;
}

void ProcessManager::InitializeComponent(IComponent& component) const
{
    component.Initialize();
    LogFormat(log, LogLevel::Trace, "Initialize of component '{0}' called.", component.GetFullName());
}

void ProcessManager::InitializeComponent(const String& componentName) const
{
    this->InitializeComponent(*this->GetRegisteredComponent(componentName));
}

void ProcessManager::SubscribeComponentServices(IComponent& component) const
{
    component.SubscribeServices();
    LogFormat(log, LogLevel::Trace, "SubscribeServices of component '{0}' called.", component.GetFullName());
}

void ProcessManager::SubscribeComponentServices(const String& componentName) const
{
    this->SubscribeComponentServices(*this->GetRegisteredComponent(componentName));
}

void ProcessManager::LoadComponentSettings(IComponent& component, const String& settingsPath) const
{
    component.LoadSettings(settingsPath);
    LogFormat(log, LogLevel::Trace, "LoadSettings of component '{0}' with path '{1}' called.",
        component.GetFullName(), settingsPath);
}

void ProcessManager::LoadComponentSettings(const String& componentName, const String& settingsPath) const
{
    this->LoadComponentSettings(*this->GetRegisteredComponent(componentName), settingsPath);
}

void ProcessManager::SetupComponentSettings(IComponent& component) const
{
    component.SetupSettings();
    LogFormat(log, LogLevel::Trace, "SetupSettings of component '{0}' called.", component.GetFullName());
}

void ProcessManager::SetupComponentSettings(const String& componentName) const
{
    this->SetupComponentSettings(*this->GetRegisteredComponent(componentName));
}

void ProcessManager::PublishComponentServices(IComponent& component) const
{
    component.PublishServices();
    LogFormat(log, LogLevel::Trace, "PublishServices of component '{0}' called.", component.GetFullName());
}

void ProcessManager::PublishComponentServices(const String& componentName) const
{
    this->PublishComponentServices(*this->GetRegisteredComponent(componentName));
}

void ProcessManager::LoadComponentConfig(IComponent& component) const
{
    component.LoadConfig();
    LogFormat(log, LogLevel::Trace, "LoadConfig of component '{0}' called.", component.GetFullName());
}

void ProcessManager::LoadComponentConfig(const String& componentName) const
{
    this->LoadComponentConfig(*this->GetRegisteredComponent(componentName));
}

void ProcessManager::SetupComponentConfig(IComponent& component) const
{
    component.SetupConfig();
    LogFormat(log, LogLevel::Trace, "SetupConfig of component '{0}' called.", component.GetFullName());
}

void ProcessManager::SetupComponentConfig(const String& componentName) const
{
    this->SetupComponentConfig(*this->GetRegisteredComponent(componentName));
}

void ProcessManager::StartComponent(IComponent& component) const
{
    auto* controller = dynamic_cast<IControllerComponent*>(&component);
    if (controller == nullptr)
    {
        return;
    }
    controller->Start();
    LogFormat(log, LogLevel::Trace, "Start of component '{0}' called.", component.GetFullName());
}

void ProcessManager::StartComponent(const String& componentName) const
{
    this->StartComponent(*this->GetRegisteredComponent(componentName));
}

void ProcessManager::StopComponent(IComponent& component) const
{
    auto* controller = dynamic_cast<IControllerComponent*>(&component);
    if (controller == nullptr)
    {
        return;
    }
    controller->Stop();
    LogFormat(log, LogLevel::Trace, "Stop of component '{0}' called.", component.GetFullName());
}

void ProcessManager::StopComponent(const String& componentName) const
{
    this->StopComponent(*this->GetRegisteredComponent(componentName));
}

void ProcessManager::ResetComponentConfig(IComponent& component) const
{
    component.ResetConfig();
    LogFormat(log, LogLevel::Trace, "Reset config of component '{0}' called.", component.GetFullName());
}

void ProcessManager::ResetComponentConfig(const String& componentName) const
{
    this->ResetComponentConfig(*this->GetRegisteredComponent(componentName));
}

void ProcessManager::DisposeComponent(IComponent& component) const
{
    component.Dispose();
    LogFormat(log, LogLevel::Trace, "Dispose of component '{0}' called.", component.GetFullName());
}

void ProcessManager::DisposeComponent(const String& componentName) const
{
    this->DisposeComponent(*this->GetRegisteredComponent(componentName));
}

void ProcessManager::PowerDownComponent(IComponent& component) const
{
    component.PowerDown();
    LogFormat(log, LogLevel::Trace, "PowerDown of component '{0}' called.", component.GetFullName());
}

void ProcessManager::PowerDownComponent(const String& componentName) const
{
    this->PowerDownComponent(*this->GetRegisteredComponent(componentName));
}

ProcessManager::ComponentProperties ProcessManager::BuildUpComponent(const String& componentName,
    const String& componentType, const String& libraryName, const String& settingsPath)
{
    const ComponentProperties properties = this->CreateComponent(componentType, componentName, libraryName);
    const std::shared_ptr<IComponent> component = this->GetRegisteredComponent(componentName);

    // How far the build-up got decides the undo steps.
    enum class Reached
    {
        Settings,
        Config,
        Start
    } reached = Reached::Settings;
    try
    {
        this->InitializeComponent(*component);
        this->SubscribeComponentServices(*component);
        this->LoadComponentSettings(*component, settingsPath);
        this->SetupComponentSettings(*component);
        this->PublishComponentServices(*component);
        reached = Reached::Config;
        this->LoadComponentConfig(*component);
        this->SetupComponentConfig(*component);
        reached = Reached::Start;
        this->StartComponent(*component);
    }
    catch (...)
    {
        // An undo step that raises skips the rest and its exception replaces
        // the phase's.
        if (reached == Reached::Start)
        {
            this->StopComponent(*component);
        }
        if (reached != Reached::Settings)
        {
            this->ResetComponentConfig(*component);
        }
        this->DisposeComponent(*component);
        this->DestroyComponent(componentName);
        throw;
    }
    return properties;
}

void ProcessManager::TearDownComponent(const String& componentName)
{
    const std::shared_ptr<IComponent> component = this->componentProvider.GetComponent(componentName);
    if (component == nullptr)
    {
        throw ArgumentException("Component '{}' does not exists", componentName);
    }

    String failureText;
    // The cause of each failure is logged: the raised text names only the step.
    auto failed = [&](const char* text, const char* step) {
        failureText = String::Format(text, componentName);
        LogFormat(log, LogLevel::Error, "Tearing down component '{0}': {1} failed: {2}", componentName, step,
            CurrentExceptionText());
    };

    bool stopFailed = false;
    try
    {
        this->StopComponent(*component);
    }
    catch (...)
    {
        failed("Stopping of component '{0}' failed", "Stop");
        stopFailed = true;
    }

    bool resetFailed = false;
    try
    {
        this->ResetComponentConfig(*component);
    }
    catch (...)
    {
        failed("Stopping of component '{0}' failed", "ResetConfig");
        resetFailed = true;
    }

    bool disposeFailed = false;
    try
    {
        this->DisposeComponent(*component);
    }
    catch (...)
    {
        failed("Diposing of component '{0}' failed", "Dispose");
        disposeFailed = true;
    }

    try
    {
        this->DestroyComponent(componentName);
    }
    catch (...)
    {
        failed("Destroying of component '{0}' failed", "Destroy");
        throw InvalidOperationException("{0}", failureText);
    }

    if (stopFailed || resetFailed || disposeFailed)
    {
        throw InvalidOperationException("{0}", failureText);
    }
}

bool ProcessManager::SetEnvironmentVariable(const String& name, const String& value) const
{
    // The registry serialises its writers and readers under its own lock.
    return Commons::Environment::SetVariable(name.c_str(), value);
}

void ProcessManager::ShutdownProcess()
{
    this->shutdownState.RequestShutdown(false);
}

void ProcessManager::Dispose()
{
    const auto exclusive = LockOutServedCalls();
    this->componentProvider.Clear();
    StaticLibrariesLoader::UnloadLibraries(this->staticLibraries);
    this->UnloadSharedLibraries();
}

} // namespace Kiv::System::Acf::Internal::Pm
