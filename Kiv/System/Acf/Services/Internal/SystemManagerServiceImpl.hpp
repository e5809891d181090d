#pragma once

#include "Kiv/System/Acf/Services/Internal/ISystemManagerService.hpp"

namespace Kiv::System::Acf::Services::Internal
{

// The internal system manager service: forwards to the system manager of the
// main process (Singleton<SystemManager>, looked up at each call). It shuts
// down, powers down and restarts the system and sets variables in every
// process, with no authorisation of its own: a request over a channel open
// to remote clients is refused; the system's own processes reach it over the
// local listeners.
class SystemManagerServiceImpl : public ISystemManagerService
{
public:
    static constexpr const char* serviceName = "Kiv.System.Acf.Services.Internal.ISystemManagerService";

    SystemManagerServiceImpl() = default;
    ~SystemManagerServiceImpl() override = default;

    void Shutdown() override;
    void PowerDown() override;
    void Restart() override;
    bool SetEnvironmentVariable(
        const Rsc::Services::RscString<128>& name, const Rsc::Services::RscVariant<512>& value) override;
    std::vector<Rsc::Services::RscString<128>> GetApplicationNames() override;
    bool ResolveDeprecatedVariableName(
        const Rsc::Services::RscString<128>& name, Rsc::Services::RscString<128>& resolvedName) override;
    std::vector<Rsc::Services::RscString<512>> GetComponentsOfType(
        const Rsc::Services::RscString<512>& componentType) override;
    Rsc::Services::RscString<128> GetProcessNameOfComponent(
        const Rsc::Services::RscString<512>& componentName) override;
};

} // namespace Kiv::System::Acf::Services::Internal
