#include "Kiv/System/Acf/Services/Internal/SystemManagerServiceImpl.hpp"

#include "Kiv/System/Acf/Internal/Sm/SystemManager.hpp"
#include "Kiv/System/Nm/Services/Internal/SystemProcessCallerCheck.hpp"

namespace Kiv::System::Acf::Services::Internal
{

using Acf::Internal::Sm::SystemManager;
using Rsc::Services::RscString;
using Rsc::Services::RscVariant;

namespace
{

// The caller check first, then the system manager.
SystemManager& Enter(const char* methodName)
{
    Nm::Services::Internal::SystemProcessCallerCheck::EnsureCallerIsSystemProcess(
        SystemManagerServiceImpl::serviceName, methodName);
    return SystemManager::GetInstance();
}

} // namespace

void SystemManagerServiceImpl::Shutdown()
{
    Enter("Shutdown").Shutdown();
}

void SystemManagerServiceImpl::PowerDown()
{
    Enter("PowerDown").PowerDown();
}

void SystemManagerServiceImpl::Restart()
{
    Enter("Restart").RestartSystem();
}

bool SystemManagerServiceImpl::SetEnvironmentVariable(const RscString<128>& name, const RscVariant<512>& value)
{
    SystemManager& manager = Enter("SetEnvironmentVariable");
    return manager.SetEnvironmentVariable(name.ToString(), value.ToString());
}

std::vector<RscString<128>> SystemManagerServiceImpl::GetApplicationNames()
{
    std::vector<RscString<128>> result;
    for (const String& name : Enter("GetApplicationNames").GetApplicationNames())
    {
        result.emplace_back(name);
    }
    return result;
}

bool SystemManagerServiceImpl::ResolveDeprecatedVariableName(
    const RscString<128>& name, RscString<128>& resolvedName)
{
    String resolved;
    if (!Enter("ResolveDeprecatedVariableName").ResolveDeprecatedVariableName(name.ToString(), resolved))
    {
        return false;
    }
    resolvedName = RscString<128>(resolved);
    return true;
}

std::vector<RscString<512>> SystemManagerServiceImpl::GetComponentsOfType(const RscString<512>& componentType)
{
    std::vector<RscString<512>> result;
    for (const String& name : Enter("GetComponentsOfType").GetComponentsOfType(componentType.ToString()))
    {
        result.emplace_back(name);
    }
    return result;
}

RscString<128> SystemManagerServiceImpl::GetProcessNameOfComponent(const RscString<512>& componentName)
{
    return RscString<128>(Enter("GetProcessNameOfComponent").GetProcessNameOfComponent(componentName.ToString()));
}

} // namespace Kiv::System::Acf::Services::Internal
