#include "Kiv/System/Acf/Services/Internal/ProcessManagerServiceImpl.hpp"

#include "Kiv/System/Acf/Internal/Pm/ProcessManager.hpp"
#include "Kiv/System/Nm/Services/Internal/SystemProcessCallerCheck.hpp"

namespace Kiv::System::Acf::Services::Internal
{

using Acf::Internal::Pm::ProcessManager;
using Rsc::Services::RscString;
using Rsc::Services::RscVariant;

namespace
{

// The caller check first, then the serving process's manager.
ProcessManager& Enter(const char* methodName)
{
    Nm::Services::Internal::SystemProcessCallerCheck::EnsureCallerIsSystemProcess(
        ProcessManagerServiceImpl::serviceName, methodName);
    return ProcessManager::GetInstance();
}

} // namespace

void ProcessManagerServiceImpl::ShutdownProcess()
{
    Enter("ShutdownProcess").ShutdownProcess();
}

bool ProcessManagerServiceImpl::LoadLibrary(const RscString<512>& libraryName, const RscString<512>& libraryPath)
{
    return Enter("LoadLibrary").TryLoadLibrary(libraryName.ToString(), libraryPath.ToString());
}

void ProcessManagerServiceImpl::UnloadLibrary(const RscString<512>& libraryName)
{
    Enter("UnloadLibrary").UnloadLibrary(libraryName.ToString());
}

ComponentProperties ProcessManagerServiceImpl::CreateComponent(
    const RscString<512>& componentType, const RscString<512>& componentName, const RscString<512>& libraryName)
{
    return Enter("CreateComponent")
        .CreateComponent(componentType.ToString(), componentName.ToString(), libraryName.ToString());
}

void ProcessManagerServiceImpl::DestroyComponent(const RscString<512>& componentName)
{
    Enter("DestroyComponent").DestroyComponent(componentName.ToString());
}

void ProcessManagerServiceImpl::InitializeComponent(const RscString<512>& componentName)
{
    Enter("InitializeComponent").InitializeComponent(componentName.ToString());
}

void ProcessManagerServiceImpl::LoadComponentSettings(
    const RscString<512>& componentName, const RscString<512>& settingsPath)
{
    Enter("LoadComponentSettings").LoadComponentSettings(componentName.ToString(), settingsPath.ToString());
}

void ProcessManagerServiceImpl::SetupComponentSettings(const RscString<512>& componentName)
{
    Enter("SetupComponentSettings").SetupComponentSettings(componentName.ToString());
}

void ProcessManagerServiceImpl::SubscribeComponentServices(const RscString<512>& componentName)
{
    Enter("SubscribeComponentServices").SubscribeComponentServices(componentName.ToString());
}

void ProcessManagerServiceImpl::LoadComponentConfig(const RscString<512>& componentName)
{
    Enter("LoadComponentConfig").LoadComponentConfig(componentName.ToString());
}

void ProcessManagerServiceImpl::SetupComponentConfig(const RscString<512>& componentName)
{
    Enter("SetupComponentConfig").SetupComponentConfig(componentName.ToString());
}

void ProcessManagerServiceImpl::PublishComponentServices(const RscString<512>& componentName)
{
    Enter("PublishComponentServices").PublishComponentServices(componentName.ToString());
}

void ProcessManagerServiceImpl::StartComponent(const RscString<512>& componentName)
{
    Enter("StartComponent").StartComponent(componentName.ToString());
}

void ProcessManagerServiceImpl::StopComponent(const RscString<512>& componentName)
{
    Enter("StopComponent").StopComponent(componentName.ToString());
}

void ProcessManagerServiceImpl::ResetComponentConfig(const RscString<512>& componentName)
{
    Enter("ResetComponentConfig").ResetComponentConfig(componentName.ToString());
}

void ProcessManagerServiceImpl::DisposeComponent(const RscString<512>& componentName)
{
    Enter("DisposeComponent").DisposeComponent(componentName.ToString());
}

void ProcessManagerServiceImpl::PowerDownComponent(const RscString<512>& componentName)
{
    Enter("PowerDownComponent").PowerDownComponent(componentName.ToString());
}

bool ProcessManagerServiceImpl::SetEnvironmentVariable(
    const RscString<128>& variableName, const RscVariant<512>& value)
{
    ProcessManager& manager = Enter("SetEnvironmentVariable");
    // A value without a text form fails here, before anything is set.
    const String text = value.ToString();
    return manager.SetEnvironmentVariable(variableName.ToString(), text);
}

} // namespace Kiv::System::Acf::Services::Internal
