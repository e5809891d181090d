#pragma once

#include "Kiv/System/Acf/Services/Internal/IProcessManagerService.hpp"

namespace Kiv::System::Acf::Services::Internal
{

// Forwards every method to the process manager of the serving process
// (Singleton<ProcessManager>, looked up at each call). The service can load
// any library, drive any component, set variables and end the process, and
// has no authorisation of its own: a request over a channel open to remote
// clients is refused; the system's own processes reach it over the local
// listeners.
class ProcessManagerServiceImpl : public IProcessManagerService
{
public:
    static constexpr const char* serviceName = "Kiv.System.Acf.Services.Internal.IProcessManagerService";

    ProcessManagerServiceImpl() = default;
    ~ProcessManagerServiceImpl() override = default;

    void ShutdownProcess() override;
    bool LoadLibrary(const Rsc::Services::RscString<512>& libraryName,
        const Rsc::Services::RscString<512>& libraryPath) override;
    void UnloadLibrary(const Rsc::Services::RscString<512>& libraryName) override;
    ComponentProperties CreateComponent(const Rsc::Services::RscString<512>& componentType,
        const Rsc::Services::RscString<512>& componentName,
        const Rsc::Services::RscString<512>& libraryName) override;
    void DestroyComponent(const Rsc::Services::RscString<512>& componentName) override;
    void InitializeComponent(const Rsc::Services::RscString<512>& componentName) override;
    void LoadComponentSettings(const Rsc::Services::RscString<512>& componentName,
        const Rsc::Services::RscString<512>& settingsPath) override;
    void SetupComponentSettings(const Rsc::Services::RscString<512>& componentName) override;
    void SubscribeComponentServices(const Rsc::Services::RscString<512>& componentName) override;
    void LoadComponentConfig(const Rsc::Services::RscString<512>& componentName) override;
    void SetupComponentConfig(const Rsc::Services::RscString<512>& componentName) override;
    void PublishComponentServices(const Rsc::Services::RscString<512>& componentName) override;
    void StartComponent(const Rsc::Services::RscString<512>& componentName) override;
    void StopComponent(const Rsc::Services::RscString<512>& componentName) override;
    void ResetComponentConfig(const Rsc::Services::RscString<512>& componentName) override;
    void DisposeComponent(const Rsc::Services::RscString<512>& componentName) override;
    void PowerDownComponent(const Rsc::Services::RscString<512>& componentName) override;
    bool SetEnvironmentVariable(const Rsc::Services::RscString<128>& variableName,
        const Rsc::Services::RscVariant<512>& value) override;
};

} // namespace Kiv::System::Acf::Services::Internal
