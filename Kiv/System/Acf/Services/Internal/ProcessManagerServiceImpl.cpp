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

// The caller check first, then the serving process's manager, held for the
// call.
class Call
{
public:
    explicit Call(const char* methodName) : checked(Check(methodName)) { static_cast<void>(checked); }
    ProcessManager* operator->() const { return &served.GetManager(); }

private:
    static bool Check(const char* methodName)
    {
        Nm::Services::Internal::SystemProcessCallerCheck::EnsureCallerIsSystemProcess(
            ProcessManagerServiceImpl::serviceName, methodName);
        return true;
    }

    bool checked;
    ProcessManager::ServedCall served;
};

} // namespace

void ProcessManagerServiceImpl::ShutdownProcess()
{
    Call("ShutdownProcess")->ShutdownProcess();
}

bool ProcessManagerServiceImpl::LoadLibrary(const RscString<512>& libraryName, const RscString<512>& libraryPath)
{
    return Call("LoadLibrary")->TryLoadLibrary(libraryName.ToString(), libraryPath.ToString());
}

void ProcessManagerServiceImpl::UnloadLibrary(const RscString<512>& libraryName)
{
    Call("UnloadLibrary")->UnloadLibrary(libraryName.ToString());
}

ComponentProperties ProcessManagerServiceImpl::CreateComponent(
    const RscString<512>& componentType, const RscString<512>& componentName, const RscString<512>& libraryName)
{
    return Call("CreateComponent")
        ->CreateComponent(componentType.ToString(), componentName.ToString(), libraryName.ToString());
}

void ProcessManagerServiceImpl::DestroyComponent(const RscString<512>& componentName)
{
    Call("DestroyComponent")->DestroyComponent(componentName.ToString());
}

void ProcessManagerServiceImpl::InitializeComponent(const RscString<512>& componentName)
{
    Call("InitializeComponent")->InitializeComponent(componentName.ToString());
}

void ProcessManagerServiceImpl::LoadComponentSettings(
    const RscString<512>& componentName, const RscString<512>& settingsPath)
{
    Call("LoadComponentSettings")->LoadComponentSettings(componentName.ToString(), settingsPath.ToString());
}

void ProcessManagerServiceImpl::SetupComponentSettings(const RscString<512>& componentName)
{
    Call("SetupComponentSettings")->SetupComponentSettings(componentName.ToString());
}

void ProcessManagerServiceImpl::SubscribeComponentServices(const RscString<512>& componentName)
{
    Call("SubscribeComponentServices")->SubscribeComponentServices(componentName.ToString());
}

void ProcessManagerServiceImpl::LoadComponentConfig(const RscString<512>& componentName)
{
    Call("LoadComponentConfig")->LoadComponentConfig(componentName.ToString());
}

void ProcessManagerServiceImpl::SetupComponentConfig(const RscString<512>& componentName)
{
    Call("SetupComponentConfig")->SetupComponentConfig(componentName.ToString());
}

void ProcessManagerServiceImpl::PublishComponentServices(const RscString<512>& componentName)
{
    Call("PublishComponentServices")->PublishComponentServices(componentName.ToString());
}

void ProcessManagerServiceImpl::StartComponent(const RscString<512>& componentName)
{
    Call("StartComponent")->StartComponent(componentName.ToString());
}

void ProcessManagerServiceImpl::StopComponent(const RscString<512>& componentName)
{
    Call("StopComponent")->StopComponent(componentName.ToString());
}

void ProcessManagerServiceImpl::ResetComponentConfig(const RscString<512>& componentName)
{
    Call("ResetComponentConfig")->ResetComponentConfig(componentName.ToString());
}

void ProcessManagerServiceImpl::DisposeComponent(const RscString<512>& componentName)
{
    Call("DisposeComponent")->DisposeComponent(componentName.ToString());
}

void ProcessManagerServiceImpl::PowerDownComponent(const RscString<512>& componentName)
{
    Call("PowerDownComponent")->PowerDownComponent(componentName.ToString());
}

bool ProcessManagerServiceImpl::SetEnvironmentVariable(
    const RscString<128>& variableName, const RscVariant<512>& value)
{
    const Call call("SetEnvironmentVariable");
    // A value without a text form fails here, before anything is set.
    const String text = value.ToString();
    return call->SetEnvironmentVariable(variableName.ToString(), text);
}

} // namespace Kiv::System::Acf::Services::Internal
