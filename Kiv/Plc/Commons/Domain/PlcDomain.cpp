#include "Kiv/Plc/Commons/Domain/PlcDomain.hpp"

#include "Kiv/Plc/Commons/Domain/IPlcComponent.hpp"
#include "Kiv/Plc/Commons/Esm/IProgramComponent.hpp"
#include "Kiv/Plc/Commons/Internal/Domain/IPlcActionComponent.hpp"
#include "Kiv/Plc/Commons/Internal/Meta/MetaDomain.hpp"
#include "Kiv/Plc/Commons/Services/Internal/IPlcDomainProxyComponentService.hpp"
#include "Kiv/Plc/Commons/Zorl/IIecExtensionComponent.hpp"
#include "Kiv/System/Acf/IComponent.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/KeyNotFoundException.hpp"

#include <algorithm>
#include <exception>

namespace Kiv::Plc::Commons::Domain
{

using Kiv::Plc::Commons::Esm::IProgram;
using Kiv::Plc::Commons::Esm::ITask;
using Kiv::Plc::Commons::Internal::Domain::IPlcActionComponent;
using Kiv::Plc::Commons::Internal::Domain::PlcComponentInfo;
using Kiv::Plc::Commons::Internal::Domain::PlcDomainData;
using Kiv::Plc::Commons::Internal::Meta::MetaDomain;
using Kiv::System::Commons::KeyNotFoundException;
using Kiv::System::Commons::Diagnostics::Logging::LogFormat;
using Kiv::System::Commons::Diagnostics::Logging::LogLevel;

namespace
{

MetaDomain& GetMatchingMetaDomain(bool background)
{
    auto& pair = DualDomain<MetaDomain>::GetInstance();
    return background ? pair.GetBackground() : pair.GetForeground();
}

bool IsPlcOrIecExtension(Kiv::System::Acf::IComponent& component)
{
    return dynamic_cast<IPlcComponent*>(&component) != nullptr ||
           dynamic_cast<Kiv::Plc::Commons::Zorl::IIecExtensionComponent*>(&component) != nullptr;
}

PlcComponentInfo MakeInfo(Kiv::System::Acf::IComponent& component)
{
    if (IsPlcOrIecExtension(component) || dynamic_cast<IPlcActionComponent*>(&component) != nullptr)
    {
        return PlcComponentInfo(component);
    }
    return PlcComponentInfo::CreateProgramOnly(component);
}

void ValidateHandler(const Kiv::delegate<void()>& handler)
{
    if (!handler.IsValid())
    {
        throw Kiv::Exception("As argument passed delegate is not valid.");
    }
    if (handler.IsLambda())
    {
        throw Kiv::Exception("Lambda delegates are not supported by events.");
    }
}

} // namespace

PlcDomain::PlcDomain(Pair& owner, PlcDomainData* sharedData)
    : owner(owner), sharedData(sharedData), executingRelay(this, &PlcDomain::CallAnyTaskExecutingHandlers),
      executedRelay(this, &PlcDomain::CallAnyTaskExecutedHandlers)
{
}

void PlcDomain::AddComponent(Kiv::System::Acf::IComponent& component, Kiv::System::Acf::IComponent& ownerComponent,
    bool flag)
{
    MetaDomain& meta = GetMatchingMetaDomain(IsBackground());
    bool shared = true;
    if (!IsPlcOrIecExtension(component))
    {
        shared = flag || dynamic_cast<IPlcActionComponent*>(&component) != nullptr;
    }
    // The PLC record is checked first: a duplicate must leave the meta domain as it was.
    PlcDomainData& target = shared ? *sharedData : ownData;
    const String name = ownerComponent.GetFullName();
    if (target.ContainsComponent(name))
    {
        throw Kiv::System::Commons::ArgumentException("Component '{0}' was registered yet", name);
    }
    const PlcComponentInfo info = MakeInfo(ownerComponent);
    meta.AddComponent(ownerComponent.GetLibrary(), component, shared);
    target.AddComponent(name, info);
}

void PlcDomain::AddRemoteComponent(const String& fullName)
{
    sharedData->AddComponent(fullName, PlcComponentInfo());
}

void PlcDomain::RemoveComponent(const String& fullName)
{
    MetaDomain& meta = GetMatchingMetaDomain(IsBackground());
    meta.RemoveComponent(fullName);
    if (!ownData.RemoveComponent(fullName) && sharedData->RemoveComponent(fullName))
    {
        meta.RemoveSharedComponent(fullName);
    }
}

void PlcDomain::AddLibrary(Kiv::System::Acf::ILibrary& library)
{
    GetMatchingMetaDomain(IsBackground()).AddLibrary(library);
}

void PlcDomain::RemoveLibrary(Kiv::System::Acf::ILibrary& library)
{
    GetMatchingMetaDomain(IsBackground()).RemoveLibrary(library);
}

Kiv::Plc::Commons::Esm::IProgramProvider* PlcDomain::GetProgramProvider(const String& componentName)
{
    PlcComponentInfo info;
    if (!sharedData->TryGetComponent(componentName, info) && !ownData.TryGetComponent(componentName, info))
    {
        return nullptr;
    }
    return info.programComponent != nullptr ? info.programComponent->GetProgramProvider(IsBackground()) : nullptr;
}

void PlcDomain::AddPlcConditionProvider(const String& componentName)
{
    sharedData->AddConditionProvider(componentName);
}

std::vector<String> PlcDomain::GetPlcConditionProviders() const
{
    return sharedData->GetConditionProviders();
}

void PlcDomain::AddTask(const std::shared_ptr<ITask>& task)
{
    auto record = std::make_unique<TaskData>(task);
    record->Executing.Add(executingRelay);
    record->Executed.Add(executedRelay);
    tasks[task->GetId()] = std::move(record);
    taskPrograms.try_emplace(task->GetName());
}

void PlcDomain::RemoveTask(const std::shared_ptr<ITask>& task)
{
    const auto position = tasks.find(task->GetId());
    if (position == tasks.end())
    {
        return;
    }
    taskPrograms.erase(position->second->task->GetName());
    tasks.erase(position);
}

void PlcDomain::AddProgram(const String& taskName, const std::shared_ptr<IProgram>& program)
{
    const String& name = program->GetFullName();
    programs[name] = program;
    taskPrograms[taskName].push_back(name);
    programTasks[name] = taskName;
}

void PlcDomain::RemoveProgram(const String& taskName, const std::shared_ptr<IProgram>& program)
{
    const String name = program->GetFullName();
    programs.erase(name);
    taskPrograms[taskName].remove(name);
    programTasks.erase(name);
}

PlcDomain::TaskData* PlcDomain::GetTaskData(std::uint32_t taskId)
{
    const auto position = tasks.find(taskId);
    return position != tasks.end() ? position->second.get() : nullptr;
}

std::shared_ptr<ITask> PlcDomain::GetTask(const String& taskName) const
{
    for (const auto& entry : tasks)
    {
        if (entry.second->task->GetName() == taskName)
        {
            return entry.second->task;
        }
    }
    return nullptr;
}

std::chrono::microseconds PlcDomain::GetTaskCycleTime(const String& taskName) const
{
    const auto task = GetTask(taskName);
    return task ? task->GetInterval() : std::chrono::microseconds(0);
}

bool PlcDomain::TryGetTaskType(const String& taskName, Kiv::Plc::Commons::Internal::Esm::TaskType& taskType) const
{
    const auto task = GetTask(taskName);
    if (!task)
    {
        return false;
    }
    taskType = task->GetTaskType();
    return true;
}

bool PlcDomain::TryGetTaskNameOfProgram(const String& programFullName, String& taskName) const
{
    const auto position = programTasks.find(programFullName);
    if (position == programTasks.end())
    {
        taskName = String();
        return false;
    }
    taskName = position->second;
    return true;
}

const std::list<String>* PlcDomain::GetTaskPrograms(const String& taskName) const
{
    const auto position = taskPrograms.find(taskName);
    return position != taskPrograms.end() ? &position->second : nullptr;
}

PlcDomain::TaskData& PlcDomain::GetTaskDataByName(const String& taskName)
{
    for (const auto& entry : tasks)
    {
        if (entry.second->task->GetName() == taskName)
        {
            return *entry.second;
        }
    }
    throw KeyNotFoundException("'{0}' is not a valid task name.", taskName);
}

IProgram& PlcDomain::GetProgramByName(const String& programFullName)
{
    const auto position = programs.find(programFullName);
    if (position == programs.end())
    {
        throw KeyNotFoundException("'{0}' is not a valid program name.", programFullName);
    }
    return *position->second;
}

void PlcDomain::AddTaskExecutingHandler(const String& taskName, const TaskHandler& handler)
{
    GetTaskDataByName(taskName).Executing.Add(handler);
}

void PlcDomain::AddTaskExecutedHandler(const String& taskName, const TaskHandler& handler)
{
    GetTaskDataByName(taskName).Executed.Add(handler);
}

void PlcDomain::RemoveTaskExecutingHandler(const String& taskName, const TaskHandler& handler)
{
    GetTaskDataByName(taskName).Executing.Remove(handler);
}

void PlcDomain::RemoveTaskExecutedHandler(const String& taskName, const TaskHandler& handler)
{
    GetTaskDataByName(taskName).Executed.Remove(handler);
}

void PlcDomain::AddProgramExecutingHandler(const String& programFullName, const ProgramHandler& handler)
{
    IProgram& program = GetProgramByName(programFullName);
    ValidateHandler(handler);
    program.Executing.Add(handler);
}

void PlcDomain::AddProgramExecutedHandler(const String& programFullName, const ProgramHandler& handler)
{
    IProgram& program = GetProgramByName(programFullName);
    ValidateHandler(handler);
    program.Executed.Add(handler);
}

void PlcDomain::RemoveProgramExecutingHandler(const String& programFullName, const ProgramHandler& handler)
{
    GetProgramByName(programFullName).Executing.Remove(handler);
}

void PlcDomain::RemoveProgramExecutedHandler(const String& programFullName, const ProgramHandler& handler)
{
    GetProgramByName(programFullName).Executed.Remove(handler);
}

void PlcDomain::CallAnyTaskExecutingHandlers(const ITask* task)
{
    anyTaskExecuting.Invoke(task);
}

void PlcDomain::CallAnyTaskExecutedHandlers(const ITask* task)
{
    anyTaskExecuted.Invoke(task);
}

void PlcDomain::FanOut(const char* eventName, const std::function<void(ProxyService&)>& call)
{
    std::exception_ptr first;
    for (ProxyService& service : sharedData->GetProxyServices())
    {
        try
        {
            call(service);
        }
        catch (const std::exception& e)
        {
            LogFormat(log, LogLevel::Error, "PLC event {0} failed in a process: {1}", eventName, e.what());
            if (!first)
            {
                first = std::current_exception();
            }
        }
    }
    if (first)
    {
        std::rethrow_exception(first);
    }
}

void PlcDomain::OnPlcLoading()
{
    FanOut("OnPlcLoading", [](ProxyService& s) { s->OnPlcLoading(); });
}

void PlcDomain::OnPlcLoaded()
{
    FanOut("OnPlcLoaded", [](ProxyService& s) { s->OnPlcLoaded(); });
}

void PlcDomain::OnPlcStarting(PlcStartKind startKind)
{
    FanOut("OnPlcStarting", [startKind](ProxyService& s) { s->OnPlcStarting(startKind); });
}

void PlcDomain::OnPlcStarted()
{
    FanOut("OnPlcStarted", [](ProxyService& s) { s->OnPlcStarted(); });
}

void PlcDomain::OnPlcStopping(PlcStopReason reason)
{
    FanOut("OnPlcStopping", [reason](ProxyService& s) { s->OnPlcStopping(reason); });
}

void PlcDomain::OnPlcStopped(PlcStopReason reason)
{
    FanOut("OnPlcStopped", [reason](ProxyService& s) { s->OnPlcStopped(reason); });
}

void PlcDomain::OnPlcUnloading(bool flag)
{
    FanOut("OnPlcUnloading", [flag](ProxyService& s) { s->OnPlcUnloading(flag); });
}

void PlcDomain::OnPlcUnloaded(bool flag)
{
    FanOut("OnPlcUnloaded", [flag](ProxyService& s) { s->OnPlcUnloaded(flag); });
}

void PlcDomain::OnPlcChanging()
{
    FanOut("OnPlcChanging", [](ProxyService& s) { s->OnPlcChanging(); });
}

void PlcDomain::OnPlcChanged(bool flag)
{
    FanOut("OnPlcChanged", [flag](ProxyService& s) { s->OnPlcChanged(flag); });
}

void PlcDomain::OnPlcChangingData()
{
    FanOut("OnPlcChangingData", [](ProxyService& s) { s->OnPlcChangingData(); });
}

void PlcDomain::OnPlcChangedData(bool flag)
{
    FanOut("OnPlcChangedData", [flag](ProxyService& s) { s->OnPlcChangedData(flag); });
}

void PlcDomain::OnPlcStateChanged(PlcState oldState, PlcState newState)
{
    FanOut("OnPlcStateChanged", [oldState, newState](ProxyService& s) { s->OnPlcStateChanged(oldState, newState); });
}

void PlcDomain::OnPlcManagerOperationCompleted(Kiv::Plc::Commons::Internal::Domain::PlcManagerOperation operation)
{
    FanOut("OnPlcManagerOperationCompleted",
        [operation](ProxyService& s) { s->OnPlcManagerOperationCompleted(operation); });
}

void PlcDomain::ResetConfig()
{
    ownData.ClearComponents();
    tasks.clear();
    programs.clear();
    taskPrograms.clear();
    configured = false;
}

} // namespace Kiv::Plc::Commons::Domain
