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

// The caller check first, then the system manager, held for the call.
template <class TCall>
auto Serve(const char* methodName, const TCall& call)
{
    Nm::Services::Internal::SystemProcessCallerCheck::EnsureCallerIsSystemProcess(
        SystemManagerServiceImpl::serviceName, methodName);
    const SystemManager::ServedCall served;
    return call(served.GetManager());
}

} // namespace

void SystemManagerServiceImpl::Shutdown()
{
    Serve("Shutdown", [](SystemManager& manager) { manager.Shutdown(); });
}

void SystemManagerServiceImpl::PowerDown()
{
    Serve("PowerDown", [](SystemManager& manager) { manager.PowerDown(); });
}

void SystemManagerServiceImpl::Restart()
{
    Serve("Restart", [](SystemManager& manager) { manager.RestartSystem(); });
}

bool SystemManagerServiceImpl::SetEnvironmentVariable(const RscString<128>& name, const RscVariant<512>& value)
{
    return Serve("SetEnvironmentVariable", [&](SystemManager& manager) {
        return manager.SetEnvironmentVariable(name.ToString(), value.ToString());
    });
}

std::vector<RscString<128>> SystemManagerServiceImpl::GetApplicationNames()
{
    return Serve("GetApplicationNames", [](SystemManager& manager) {
        std::vector<RscString<128>> result;
        for (const String& name : manager.GetApplicationNames())
        {
            result.emplace_back(name);
        }
        return result;
    });
}

bool SystemManagerServiceImpl::ResolveDeprecatedVariableName(
    const RscString<128>& name, RscString<128>& resolvedName)
{
    return Serve("ResolveDeprecatedVariableName", [&](SystemManager& manager) {
        String resolved;
        if (!manager.ResolveDeprecatedVariableName(name.ToString(), resolved))
        {
            return false;
        }
        resolvedName = RscString<128>(resolved);
        return true;
    });
}

std::vector<RscString<512>> SystemManagerServiceImpl::GetComponentsOfType(const RscString<512>& componentType)
{
    return Serve("GetComponentsOfType", [&](SystemManager& manager) {
        std::vector<RscString<512>> result;
        for (const String& name : manager.GetComponentsOfType(componentType.ToString()))
        {
            result.emplace_back(name);
        }
        return result;
    });
}

RscString<128> SystemManagerServiceImpl::GetProcessNameOfComponent(const RscString<512>& componentName)
{
    return Serve("GetProcessNameOfComponent", [&](SystemManager& manager) {
        return RscString<128>(manager.GetProcessNameOfComponent(componentName.ToString()));
    });
}

} // namespace Kiv::System::Acf::Services::Internal
