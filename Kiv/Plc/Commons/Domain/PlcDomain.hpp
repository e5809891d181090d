#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Plc/Commons/Domain/DualDomain.hpp"
#include "Kiv/Plc/Commons/Domain/PlcStartKind.hpp"
#include "Kiv/Plc/Commons/Domain/PlcState.hpp"
#include "Kiv/Plc/Commons/Domain/PlcStopReason.hpp"
#include "Kiv/Plc/Commons/Esm/IProgram.hpp"
#include "Kiv/Plc/Commons/Esm/ITask.hpp"
#include "Kiv/Plc/Commons/Internal/Domain/PlcDomainData.hpp"
#include "Kiv/Plc/Commons/Internal/Domain/PlcManagerOperation.hpp"
#include "Kiv/Plc/Commons/Internal/Domain/TaskData.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/TaskType.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/delegate.hpp"

#include <chrono>
#include <functional>
#include <list>
#include <map>
#include <memory>

namespace Kiv::System::Acf
{
class IComponent;
class ILibrary;
} // namespace Kiv::System::Acf

namespace Kiv::Plc::Commons::Esm
{
class IProgramProvider;
} // namespace Kiv::Plc::Commons::Esm

namespace Kiv::Plc::Commons::Domain
{

// The in-process registry of the running PLC: components, condition
// providers, tasks, programs, execution handlers and the processes that hear
// the PLC events. Two of them form DualDomain<PlcDomain>: the foreground one
// describes the running project, the background one the project a download
// change builds.
//
// Threads: components, tasks and programs are added and removed on the
// component framework's and the PLC manager's threads while no task runs; the
// shared and own data take their own lock (remote registrations arrive on
// remoting threads). Task threads only read their TaskData and call its
// handler lists, which take no lock on the task side; task and any-task
// handlers may be changed while tasks run (see TaskHandlerList).
class PlcDomain : private Kiv::System::Commons::Diagnostics::Logging::Loggable<PlcDomain>
{
public:
    using Pair = DualDomain<PlcDomain>;
    using TaskHandler = Kiv::delegate<void(const Kiv::Plc::Commons::Esm::ITask*)>;
    using ProgramHandler = Kiv::delegate<void()>;
    using TaskData = Kiv::Plc::Commons::Esm::ITask::TaskData;

    PlcDomain(Pair& owner, Kiv::Plc::Commons::Internal::Domain::PlcDomainData* sharedData);
    PlcDomain(const PlcDomain&) = delete;
    PlcDomain& operator=(const PlcDomain&) = delete;

    bool IsBackground() const noexcept { return owner.IsBackground(*this); }

    // Components and libraries.
    void AddComponent(Kiv::System::Acf::IComponent& component, Kiv::System::Acf::IComponent& ownerComponent, bool flag);
    void AddComponent(Kiv::System::Acf::IComponent& component, bool flag) { AddComponent(component, component, flag); }
    // A component of another process, known by its full name only.
    void AddRemoteComponent(const String& fullName);
    // Removes the component from wherever AddComponent put it (own or shared
    // data) and from the matching meta domain.
    void RemoveComponent(const String& fullName);
    void AddLibrary(Kiv::System::Acf::ILibrary& library);
    void RemoveLibrary(Kiv::System::Acf::ILibrary& library);
    Kiv::Plc::Commons::Esm::IProgramProvider* GetProgramProvider(const String& componentName);
    void AddPlcConditionProvider(const String& componentName);
    std::vector<String> GetPlcConditionProviders() const;

    // Tasks and programs.
    void AddTask(const std::shared_ptr<Kiv::Plc::Commons::Esm::ITask>& task);
    void RemoveTask(const std::shared_ptr<Kiv::Plc::Commons::Esm::ITask>& task);
    void AddProgram(const String& taskName, const std::shared_ptr<Kiv::Plc::Commons::Esm::IProgram>& program);
    void RemoveProgram(const String& taskName, const std::shared_ptr<Kiv::Plc::Commons::Esm::IProgram>& program);
    TaskData* GetTaskData(std::uint32_t taskId);
    std::shared_ptr<Kiv::Plc::Commons::Esm::ITask> GetTask(const String& taskName) const;
    std::chrono::microseconds GetTaskCycleTime(const String& taskName) const;
    bool TryGetTaskType(const String& taskName, Kiv::Plc::Commons::Internal::Esm::TaskType& taskType) const;
    bool TryGetTaskNameOfProgram(const String& programFullName, String& taskName) const;
    const std::list<String>* GetTaskPrograms(const String& taskName) const;

    // Execution handlers.
    void AddTaskExecutingHandler(const String& taskName, const TaskHandler& handler);
    void AddTaskExecutedHandler(const String& taskName, const TaskHandler& handler);
    void RemoveTaskExecutingHandler(const String& taskName, const TaskHandler& handler);
    void RemoveTaskExecutedHandler(const String& taskName, const TaskHandler& handler);
    void AddAnyTaskExecutingHandler(const TaskHandler& handler) { anyTaskExecuting.Add(handler); }
    void AddAnyTaskExecutedHandler(const TaskHandler& handler) { anyTaskExecuted.Add(handler); }
    void RemoveAnyTaskExecutingHandler(const TaskHandler& handler) { anyTaskExecuting.Remove(handler); }
    void RemoveAnyTaskExecutedHandler(const TaskHandler& handler) { anyTaskExecuted.Remove(handler); }
    void AddProgramExecutingHandler(const String& programFullName, const ProgramHandler& handler);
    void AddProgramExecutedHandler(const String& programFullName, const ProgramHandler& handler);
    void RemoveProgramExecutingHandler(const String& programFullName, const ProgramHandler& handler);
    void RemoveProgramExecutedHandler(const String& programFullName, const ProgramHandler& handler);

    // PLC events: each goes to every proxy-component service of the shared
    // data. Every service is called even when an earlier one fails; the first
    // failure is then rethrown (each is logged).
    void OnPlcLoading();
    void OnPlcLoaded();
    void OnPlcStarting(PlcStartKind startKind);
    void OnPlcStarted();
    void OnPlcStopping(PlcStopReason reason);
    void OnPlcStopped(PlcStopReason reason);
    void OnPlcUnloading(bool flag);
    void OnPlcUnloaded(bool flag);
    void OnPlcChanging();
    void OnPlcChanged(bool flag);
    void OnPlcChangingData();
    void OnPlcChangedData(bool flag);
    void OnPlcStateChanged(PlcState oldState, PlcState newState);
    void OnPlcManagerOperationCompleted(Kiv::Plc::Commons::Internal::Domain::PlcManagerOperation operation);

    void SetupConfig() noexcept { configured = true; }
    void ResetConfig();
    bool IsConfigured() const noexcept { return configured; }

    Kiv::Plc::Commons::Internal::Domain::PlcDomainData& GetSharedData() noexcept { return *sharedData; }
    Kiv::Plc::Commons::Internal::Domain::PlcDomainData& GetOwnData() noexcept { return ownData; }

private:
    using ProxyService = Kiv::Plc::Commons::Internal::Domain::PlcDomainData::ProxyService;

    void CallAnyTaskExecutingHandlers(const Kiv::Plc::Commons::Esm::ITask* task);
    void CallAnyTaskExecutedHandlers(const Kiv::Plc::Commons::Esm::ITask* task);
    TaskData& GetTaskDataByName(const String& taskName);
    Kiv::Plc::Commons::Esm::IProgram& GetProgramByName(const String& programFullName);
    void FanOut(const char* eventName, const std::function<void(ProxyService&)>& call);

    Pair& owner;
    Kiv::Plc::Commons::Internal::Domain::PlcDomainData* sharedData;
    Kiv::Plc::Commons::Internal::Domain::PlcDomainData ownData;
    std::map<std::uint32_t, std::unique_ptr<TaskData>> tasks;
    std::map<String, std::shared_ptr<Kiv::Plc::Commons::Esm::IProgram>> programs;
    std::map<String, std::list<String>> taskPrograms;
    std::map<String, String> programTasks;
    Kiv::Plc::Commons::Internal::Domain::TaskHandlerList anyTaskExecuted;
    Kiv::Plc::Commons::Internal::Domain::TaskHandlerList anyTaskExecuting;
    TaskHandler executingRelay;
    TaskHandler executedRelay;
    bool configured = false;
};

} // namespace Kiv::Plc::Commons::Domain
