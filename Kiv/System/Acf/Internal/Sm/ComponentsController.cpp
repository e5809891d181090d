#include "Kiv/System/Acf/Internal/Sm/ComponentsController.hpp"

#include "Kiv/System/Acf/Internal/Sm/Config/AcfConfiguration.hpp"
#include "Kiv/System/Acf/Services/Internal/IProcessManagerService.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <chrono>
#include <exception>
#include <functional>
#include <thread>

namespace Kiv::System::Acf::Internal::Sm
{

using Commons::InvalidConfigException;
using Commons::InvalidOperationException;
using Commons::Diagnostics::Logging::LogFormat;
using Commons::Diagnostics::Logging::LogLevel;
using Data::ComponentData;
using Data::ComponentExecutionData;
using Data::ProcessData;
using Rsc::Services::RscString;

namespace
{

// How long PowerDown waits for a start-up or shut-down step to end.
constexpr std::chrono::seconds stepWaitTime{60};

using Step = std::function<void(ComponentExecutionData&)>;

// Runs call; an exception is logged with the step's two messages and raised
// again.
template <class TLog>
void LoggedCall(TLog& log, const char* message, const char* unspecifiedMessage, const String& name,
    const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const Kiv::Exception& e)
    {
        LogFormat(log, LogLevel::Error, message, name, e.ToString());
        throw;
    }
    catch (const std::exception& e)
    {
        LogFormat(log, LogLevel::Error, message, name, e.what());
        throw;
    }
    catch (...)
    {
        LogFormat(log, LogLevel::Error, unspecifiedMessage, name);
        throw;
    }
}

// As LoggedCall, but the exception ends here.
template <class TLog>
bool CaughtCall(TLog& log, const char* message, const char* unspecifiedMessage, const String& name,
    const std::function<void()>& call)
{
    try
    {
        LoggedCall(log, message, unspecifiedMessage, name, call);
        return true;
    }
    catch (...)
    {
        return false;
    }
}

Services::Internal::IProcessManagerService& ServiceOf(const ComponentExecutionData& entry)
{
    if (!entry.process->processManagerService)
    {
        throw InvalidOperationException("Process '{0}' has no process-manager service.", entry.process->name);
    }
    return *entry.process->processManagerService;
}

} // namespace

ComponentsController::ComponentsController(Data::ProcessTable& processes, const String& mainProcessName)
    : processes(processes), mainProcessName(mainProcessName), snapshot(std::make_shared<const Snapshot>())
{
}

ComponentsController::~ComponentsController()
{
    try
    {
        this->Dispose();
    }
    catch (...)
    {
        // The destroy calls were logged by the process managers; nothing is
        // left to release here.
    }
}

void ComponentsController::SetupConfig(const Config::AcfConfiguration& configuration, bool singleProcess)
{
    LogFormat(log, LogLevel::Debug, "Parse component configuration.");
    for (const auto& [key, entry] : configuration.GetComponents().GetItems())
    {
        String processName = entry.GetProcess();
        if (processName.empty() || singleProcess)
        {
            processName = this->mainProcessName;
        }
        const auto process = this->processes.find(processName);
        if (process == this->processes.end())
        {
            throw InvalidConfigException("Component '{0}' has an invalid configuration: Process '{1}' is unknown.",
                entry.GetName(), entry.GetProcess());
        }
        auto component = std::make_shared<ComponentData>();
        component->name = entry.GetName();
        component->type = entry.GetType();
        component->library = entry.GetLibrary();
        component->settingsPath = entry.GetSettings().GetPath();
        component->isRequired = entry.IsRequired();
        component->isEnabled = entry.IsEnabled();
        component->startOrder = entry.GetStartOrder();
        component->startOrderConfigured = entry.HasStartOrder();
        if (component->library.empty())
        {
            process->second->components.emplace(component->name, component);
            continue;
        }
        const auto& libraries = configuration.GetLibraries().GetItems();
        const auto library = libraries.find(component->library);
        if (library == libraries.end())
        {
            throw InvalidConfigException("Component '{0}' has an invalid configuration: Library '{1}' is unknown.",
                entry.GetName(), entry.GetLibrary());
        }
        auto libraryData = std::make_shared<Data::LibraryData>(library->second.GetName(), library->second.GetBinaryPath());
        if (process->second->components.emplace(component->name, component).second)
        {
            process->second->libraries.emplace(libraryData->name, libraryData);
        }
    }
}

void ComponentsController::CreateComponents()
{
    for (const auto& [processName, process] : this->processes)
    {
        if (!process->processManagerService)
        {
            continue;
        }
        for (const auto& [componentName, component] : process->components)
        {
            this->CreateComponent(component, process);
        }
    }
}

void ComponentsController::CreateComponent(
    const std::shared_ptr<ComponentData>& component, const std::shared_ptr<ProcessData>& process)
{
    LogFormat(log, LogLevel::Debug, "Creating component '{0}' in process '{1}'.", component->name, process->name);
    const auto properties = process->processManagerService->CreateComponent(RscString<512>(component->type),
        RscString<512>(component->name), RscString<512>(component->library));
    LogFormat(log, LogLevel::Info, "Component '{0}' in process '{1}' created.", component->name, process->name);
    component->isController = properties.IsControllerComponent;
    component->created = true;
    if (properties.IsSystemComponent)
    {
        component->isRequired = true;
    }
    std::uint32_t startOrder = properties.StartOrder;
    if (component->startOrderConfigured)
    {
        LogFormat(log, LogLevel::Debug,
            "Start order of Component '{0}' was overwritten by configuration. (Original: {1} Configured:{2})",
            component->name, properties.StartOrder, component->startOrder);
        startOrder = component->startOrder;
    }
    this->AddComponentToExecutionList(process, component, startOrder, properties.Category);
}

void ComponentsController::AddComponentToExecutionList(const std::shared_ptr<ProcessData>& process,
    const std::shared_ptr<ComponentData>& component, std::uint32_t startOrder, ComponentCategory category)
{
    if (category == ComponentCategory::None)
    {
        LogFormat(log, LogLevel::Warning,
            "Component '{0}' in process '{1}' ignored for execution: Component category is 'None'.", component->name,
            process->name);
        return;
    }
    // A multimap inserts after the entries of an equal key.
    this->executionList.emplace(startOrder, ComponentExecutionData(startOrder, process, component, category));
    this->PublishSnapshot();
}

void ComponentsController::SetupComponentsSettings()
{
    std::lock_guard<std::mutex> step(this->stepMutex);
    std::vector<ComponentExecutionData*> visited;
    std::vector<String> failed;
    try
    {
        for (auto& [order, entry] : this->executionList)
        {
            if (!entry.component->isEnabled)
            {
                continue;
            }
            visited.push_back(&entry);
            if (!this->SetupComponentSettings(entry))
            {
                failed.push_back(entry.component->name);
            }
        }
    }
    catch (...)
    {
        const String name = visited.back()->component->name;
        CaughtCall(log, "Exception occurs while setting up settings of component '{0}': {1}",
            "Unspecified exception occurs while setting up settings of component '{0}'", name,
            [] { throw; });
        for (auto entry = visited.rbegin(); entry != visited.rend(); ++entry)
        {
            CaughtCall(log, "Exception occurs while disposing component '{0}': {1}",
                "Unspecified exception occurs while disposing component '{0}'", (*entry)->component->name,
                [this, entry] { this->DisposeComponent(**entry); });
        }
        throw;
    }
    try
    {
        this->RemoveComponents(failed);
    }
    catch (...)
    {
        // The entries still listed are those that survived the removal.
        for (auto entry = visited.rbegin(); entry != visited.rend(); ++entry)
        {
            ComponentExecutionData* listed = nullptr;
            if (this->TryGetComponentData((*entry)->component->name, listed) && listed == *entry)
            {
                CaughtCall(log, "Exception occurs while disposing component '{0}': {1}",
                    "Unspecified exception occurs while disposing component '{0}'", listed->component->name,
                    [this, listed] { this->DisposeComponent(*listed); });
            }
        }
        throw;
    }
}

bool ComponentsController::SetupComponentSettings(ComponentExecutionData& entry)
{
    if (entry.settingsDone)
    {
        return true;
    }
    const ComponentData& component = *entry.component;
    const RscString<512> name(component.name);
    LogFormat(log, LogLevel::Debug, "Setting up component '{0}' in process '{1}'.", component.name, entry.process->name);
    entry.settingsDone = true;
    try
    {
        LoggedCall(log, "Exception occurs while setting up component '{0}': {1}",
            "Unspecified exception occurs while setting up component '{0}'", component.name, [&] {
                auto& service = ServiceOf(entry);
                service.InitializeComponent(name);
                service.SubscribeComponentServices(name);
                service.LoadComponentSettings(name, RscString<512>(component.settingsPath));
                service.SetupComponentSettings(name);
                service.PublishComponentServices(name);
            });
    }
    catch (...)
    {
        if (component.isRequired)
        {
            throw;
        }
        return false;
    }
    LogFormat(log, LogLevel::Debug, "Setuped component'{0}' in process '{1}' .", component.name, entry.process->name);
    return true;
}

bool ComponentsController::SetupComponentsConfig()
{
    std::lock_guard<std::mutex> step(this->stepMutex);
    std::vector<ComponentExecutionData*> visited;
    std::vector<String> failed;
    try
    {
        for (auto& [order, entry] : this->executionList)
        {
            if (!entry.component->isEnabled)
            {
                continue;
            }
            visited.push_back(&entry);
            if (!this->SetupComponentConfig(entry))
            {
                failed.push_back(entry.component->name);
            }
        }
    }
    catch (...)
    {
        CaughtCall(log, "Exception occurs while setting up config of component '{0}': {1}",
            "Unspecified exception occurs while setting up config of component '{0}'", visited.back()->component->name,
            [] { throw; });
        for (auto entry = visited.rbegin(); entry != visited.rend(); ++entry)
        {
            CaughtCall(log, "Exception occurs while resetting config of component '{0}': {1}",
                "Unspecified exception occurs while resetting config of component '{0}'", (*entry)->component->name,
                [this, entry] { this->ResetComponentConfig(**entry); });
        }
        return false;
    }
    try
    {
        this->RemoveComponents(failed);
    }
    catch (...)
    {
        for (auto entry = visited.rbegin(); entry != visited.rend(); ++entry)
        {
            ComponentExecutionData* listed = nullptr;
            if (this->TryGetComponentData((*entry)->component->name, listed) && listed == *entry)
            {
                CaughtCall(log, "Exception occurs while resetting config of component '{0}': {1}",
                    "Unspecified exception occurs while resetting config of component '{0}'", listed->component->name,
                    [this, listed] { this->ResetComponentConfig(*listed); });
            }
        }
        return false;
    }
    return true;
}

bool ComponentsController::SetupComponentConfig(ComponentExecutionData& entry)
{
    const ComponentData& component = *entry.component;
    const RscString<512> name(component.name);
    LogFormat(log, LogLevel::Debug, "Configuring component '{0}' in process '{1}'.", component.name, entry.process->name);
    entry.configDone = true;
    try
    {
        LoggedCall(log, "Exception occurs while setting up config of component '{0}': {1}",
            "Unspecified exception occurs while setting up config of component '{0}'", component.name, [&] {
                auto& service = ServiceOf(entry);
                service.LoadComponentConfig(name);
                service.SetupComponentConfig(name);
            });
    }
    catch (...)
    {
        if (component.isRequired)
        {
            throw;
        }
        return false;
    }
    LogFormat(log, LogLevel::Debug, "Configured component'{0}' in process '{1}' .", component.name, entry.process->name);
    return true;
}

bool ComponentsController::StartComponents()
{
    std::lock_guard<std::mutex> step(this->stepMutex);
    std::vector<String> failed;
    bool result = true;
    for (auto& [order, entry] : this->executionList)
    {
        // Only what was configured is started: after a failed config step the
        // components it reset or never reached stay where they are.
        if (!entry.component->isEnabled || !entry.settingsDone || !entry.configDone || !entry.component->isController)
        {
            continue;
        }
        try
        {
            if (!this->StartComponent(entry))
            {
                failed.push_back(entry.component->name);
            }
        }
        catch (...)
        {
            CaughtCall(log, "Exception occurs while starting component '{0}': {1}",
                "Unspecified exception occurs while starting component '{0}'", entry.component->name, [] { throw; });
            // A required component failed: the system is not to run.
            result = false;
            break;
        }
    }
    this->RemoveComponents(failed);
    return result;
}

bool ComponentsController::StartComponent(ComponentExecutionData& entry)
{
    const ComponentData& component = *entry.component;
    if (!entry.settingsDone)
    {
        throw InvalidOperationException("Component '{0}' was not setup or configured yet", component.name);
    }
    if (entry.started)
    {
        return true;
    }
    LogFormat(log, LogLevel::Debug, "Starting component '{0}' in process '{1}'.", component.name, entry.process->name);
    entry.started = true;
    try
    {
        LoggedCall(log, "Exception occurs while starting component '{0}': {1}",
            "Unspecified exception occurs while starting component '{0}'", component.name,
            [&] { ServiceOf(entry).StartComponent(RscString<512>(component.name)); });
    }
    catch (...)
    {
        if (component.isRequired)
        {
            throw;
        }
        return false;
    }
    LogFormat(log, LogLevel::Debug, "Started component'{0}' in process '{1}'.", component.name, entry.process->name);
    return true;
}

void ComponentsController::StopComponents()
{
    std::lock_guard<std::mutex> step(this->stepMutex);
    // The flag is cleared also when the call threw: the component is not to
    // be stopped twice.
    this->RunShutdownStep(&ComponentExecutionData::started, &ComponentsController::StopComponent,
        "Exception occurs while stopping component '{0}': {1}",
        "Unspecified exception occurs while stopping component '{0}'", true);
}

void ComponentsController::StopComponent(ComponentExecutionData& entry)
{
    if (!entry.started)
    {
        return;
    }
    const String& name = entry.component->name;
    LogFormat(log, LogLevel::Debug, "Stopping component '{0}' in process '{1}'.", name, entry.process->name);
    ServiceOf(entry).StopComponent(RscString<512>(name));
    entry.started = false;
    LogFormat(log, LogLevel::Debug, "Stopped component'{0}' in process '{1}'.", name, entry.process->name);
}

void ComponentsController::ResetComponentsConfig()
{
    std::lock_guard<std::mutex> step(this->stepMutex);
    this->RunShutdownStep(&ComponentExecutionData::configDone, &ComponentsController::ResetComponentConfig,
        "Exception occurs while resetting config of component '{0}': {1}",
        "Unspecified exception occurs while resetting config of component '{0}'", false);
}

void ComponentsController::ResetComponentConfig(ComponentExecutionData& entry)
{
    const String& name = entry.component->name;
    LogFormat(log, LogLevel::Debug, "Resetting config of component '{0}' in process '{1}'.", name, entry.process->name);
    ServiceOf(entry).ResetComponentConfig(RscString<512>(name));
    entry.configDone = false;
    LogFormat(log, LogLevel::Debug, "Reset config of component '{0}' in process '{1}'.", name, entry.process->name);
}

void ComponentsController::DisposeComponents()
{
    std::lock_guard<std::mutex> step(this->stepMutex);
    this->RunShutdownStep(&ComponentExecutionData::settingsDone, &ComponentsController::DisposeComponent,
        "Exception occurs while disposing component '{0}': {1}",
        "Unspecified exception occurs while disposing component '{0}'", true);
}

void ComponentsController::DisposeComponent(ComponentExecutionData& entry)
{
    if (!entry.settingsDone)
    {
        return;
    }
    const String& name = entry.component->name;
    LogFormat(log, LogLevel::Debug, "Disposing component '{0}' in process '{1}'.", name, entry.process->name);
    ServiceOf(entry).DisposeComponent(RscString<512>(name));
    entry.settingsDone = false;
    LogFormat(log, LogLevel::Debug, "Disposed component'{0}' in process '{1}'.", name, entry.process->name);
}

void ComponentsController::PowerDownComponents()
{
    // A bounded wait for the step in progress, polled: a timed lock of the
    // mutex is invisible to the thread checker of the test builds.
    std::unique_lock<std::mutex> step(this->stepMutex, std::defer_lock);
    const auto end = std::chrono::steady_clock::now() + stepWaitTime;
    while (!step.try_lock() && std::chrono::steady_clock::now() < end)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!step.owns_lock())
    {
        LogFormat(log, LogLevel::Error, "PowerDown not done: a start-up or shut-down step did not end in time.");
        return;
    }
    this->RunShutdownStep(&ComponentExecutionData::settingsDone, &ComponentsController::PowerDownComponent,
        "Exception occurs while powerdown component '{0}': {1}",
        "Unspecified exception occurs while powerdown component '{0}'", false);
}

void ComponentsController::PowerDownComponent(ComponentExecutionData& entry)
{
    if (!entry.settingsDone)
    {
        return;
    }
    const String& name = entry.component->name;
    LogFormat(log, LogLevel::Debug, "PowerDown component '{0}' in process '{1}'.", name, entry.process->name);
    ServiceOf(entry).PowerDownComponent(RscString<512>(name));
    LogFormat(log, LogLevel::Debug, "PowerDown component '{0}' in process '{1}' done.", name, entry.process->name);
}

void ComponentsController::RunShutdownStep(bool ComponentExecutionData::*selected,
    void (ComponentsController::*operation)(ComponentExecutionData&), const char* message,
    const char* unspecifiedMessage, bool clearAfterCall)
{
    for (auto it = this->executionList.rbegin(); it != this->executionList.rend(); ++it)
    {
        ComponentExecutionData& entry = it->second;
        if (!(entry.*selected))
        {
            continue;
        }
        CaughtCall(log, message, unspecifiedMessage, entry.component->name,
            [this, operation, &entry] { (this->*operation)(entry); });
        if (clearAfterCall)
        {
            entry.*selected = false;
        }
    }
}

void ComponentsController::DestroyComponents()
{
    std::lock_guard<std::mutex> step(this->stepMutex);
    for (auto it = this->executionList.rbegin(); it != this->executionList.rend(); ++it)
    {
        this->DestroyComponent(it->second);
    }
    this->executionList.clear();
    this->PublishSnapshot();
}

void ComponentsController::DestroyComponent(ComponentExecutionData& entry)
{
    if (!entry.component->created)
    {
        return;
    }
    const String& name = entry.component->name;
    LogFormat(log, LogLevel::Debug, "Destroying component '{0}' in process '{1}'.", name, entry.process->name);
    ServiceOf(entry).DestroyComponent(RscString<512>(name));
    entry.component->created = false;
    LogFormat(log, LogLevel::Debug, "Destroyed component '{0}' in process '{1}' .", name, entry.process->name);
}

void ComponentsController::RemoveComponents(const std::vector<String>& names)
{
    for (const String& name : names)
    {
        this->warning.store(true);
        this->RemoveComponent(name);
    }
}

void ComponentsController::RemoveComponent(const String& name)
{
    LogFormat(log, LogLevel::Error, "Component '{0}' will be disposed and removed.", name);
    for (auto it = this->executionList.begin(); it != this->executionList.end(); ++it)
    {
        if (it->second.component->name != name)
        {
            continue;
        }
        this->DisposeComponent(it->second);
        this->DestroyComponent(it->second);
        this->executionList.erase(it);
        this->PublishSnapshot();
        return;
    }
}

bool ComponentsController::TryGetComponentData(const String& name, ComponentExecutionData*& entry)
{
    for (auto& [order, listed] : this->executionList)
    {
        if (listed.component->name == name)
        {
            entry = &listed;
            return true;
        }
    }
    entry = nullptr;
    return false;
}

void ComponentsController::Dispose()
{
    this->StopComponents();
    this->ResetComponentsConfig();
    this->DisposeComponents();
    this->DestroyComponents();
}

std::shared_ptr<const ComponentsController::Snapshot> ComponentsController::GetSnapshot() const
{
    std::lock_guard<std::mutex> guard(this->snapshotMutex);
    return this->snapshot;
}

void ComponentsController::PublishSnapshot()
{
    auto entries = std::make_shared<Snapshot>();
    entries->reserve(this->executionList.size());
    for (const auto& [order, entry] : this->executionList)
    {
        entries->push_back({entry.component->name, entry.component->type, entry.component->library,
            entry.process->name, entry.startOrder, entry.component->isRequired, entry.component->isEnabled});
    }
    std::lock_guard<std::mutex> guard(this->snapshotMutex);
    this->snapshot = std::move(entries);
}

} // namespace Kiv::System::Acf::Internal::Sm
