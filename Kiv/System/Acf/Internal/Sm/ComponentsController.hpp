#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Acf/ComponentCategory.hpp"
#include "Kiv/System/Acf/Internal/Sm/Data/ComponentExecutionData.hpp"
#include "Kiv/System/Acf/Internal/Sm/Data/ProcessData.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace Kiv::System::Acf::Internal::Sm::Config
{
class AcfConfiguration;
}

namespace Kiv::System::Acf::Internal::Sm
{

// Knows every configured component of every process and drives all of them,
// system-wide, through their lifecycle: one step over the whole execution
// list (ascending start order; ties by process name, then component name) before
// the next, and in reverse order at shut-down. Every call goes to the
// process-manager service of the component's process, so one code path drives
// the main process and the children alike.
//
// Threads and locks:
// - The start-up and shut-down steps run on the main thread; PowerDown comes
//   from a remote-call thread. stepMutex keeps a step and PowerDown apart
//   (PowerDown waits a bounded time for it).
// - The queries of the system manager's services read only the published
//   snapshot of the execution list (an immutable vector that a reader pins),
//   never the list itself; snapshotMutex guards the pointer. The main thread
//   publishes a new snapshot whenever an entry is added or erased.
// - The warning flag is atomic.
class ComponentsController : private Commons::Diagnostics::Logging::Loggable<ComponentsController>
{
public:
    using ExecutionList = std::multimap<std::uint32_t, Data::ComponentExecutionData>;

    // What a query sees of one entry of the execution list.
    struct ComponentEntry
    {
        String name;
        String type;
        String library;
        String processName;
        std::uint32_t startOrder = 0;
        bool isRequired = false;
        bool isEnabled = false;
    };
    using Snapshot = std::vector<ComponentEntry>;

    // The process table belongs to the system manager; the main process's
    // name takes components without a process (and all in single-process mode).
    ComponentsController(Data::ProcessTable& processes, const String& mainProcessName);
    ~ComponentsController();

    ComponentsController(const ComponentsController&) = delete;
    ComponentsController& operator=(const ComponentsController&) = delete;

    void SetupConfig(const Config::AcfConfiguration& configuration, bool singleProcess);

    void CreateComponents();
    void CreateComponent(const std::shared_ptr<Data::ComponentData>& component,
        const std::shared_ptr<Data::ProcessData>& process);
    void AddComponentToExecutionList(const std::shared_ptr<Data::ProcessData>& process,
        const std::shared_ptr<Data::ComponentData>& component, std::uint32_t startOrder, ComponentCategory category);

    // A required component that fails leaves as its exception, after every
    // component visited in this step was disposed again.
    void SetupComponentsSettings();
    bool SetupComponentSettings(Data::ComponentExecutionData& entry);
    // False after a required component failed; the config of every component
    // visited in this step has then been reset.
    bool SetupComponentsConfig();
    bool SetupComponentConfig(Data::ComponentExecutionData& entry);
    // Starts the enabled, configured controller components. False after a
    // required component failed: the walk ends there, and the caller stops
    // what was started (StopComponents).
    bool StartComponents();
    bool StartComponent(Data::ComponentExecutionData& entry);

    void StopComponents();
    void StopComponent(Data::ComponentExecutionData& entry);
    void ResetComponentsConfig();
    void ResetComponentConfig(Data::ComponentExecutionData& entry);
    void DisposeComponents();
    void DisposeComponent(Data::ComponentExecutionData& entry);
    void PowerDownComponents();
    void PowerDownComponent(Data::ComponentExecutionData& entry);
    // An exception of a destroy call leaves; otherwise the list is emptied.
    void DestroyComponents();
    void DestroyComponent(Data::ComponentExecutionData& entry);

    void RemoveComponents(const std::vector<String>& names);
    void RemoveComponent(const String& name);
    bool TryGetComponentData(const String& name, Data::ComponentExecutionData*& entry);

    // Stop, reset config, dispose and destroy; a second call does nothing.
    void Dispose();

    // The entries in execution order, for the queries of any thread.
    std::shared_ptr<const Snapshot> GetSnapshot() const;
    bool GetWarning() const noexcept { return this->warning.load(); }
    void ClearWarning() noexcept { this->warning.store(false); }

    const ExecutionList& GetExecutionList() const noexcept { return this->executionList; }

private:
    void PublishSnapshot();
    // Walks the list in reverse, calls operation on every entry whose flag
    // selected is set, logs a failure with the step's messages and goes on;
    // clears the flag after the call when clearAfterCall is set.
    void RunShutdownStep(bool Data::ComponentExecutionData::*selected,
        void (ComponentsController::*operation)(Data::ComponentExecutionData&), const char* message,
        const char* unspecifiedMessage, bool clearAfterCall);

    ExecutionList executionList; // main thread; PowerDown under stepMutex
    Data::ProcessTable& processes;
    String mainProcessName;
    std::atomic<bool> warning{false};
    std::mutex stepMutex;
    mutable std::mutex snapshotMutex;
    std::shared_ptr<const Snapshot> snapshot; // guarded by snapshotMutex
};

} // namespace Kiv::System::Acf::Internal::Sm
