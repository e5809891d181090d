#pragma once

#include "Kiv/System/Acf/ComponentBase.hpp"
#include "Kiv/System/Acf/Internal/IEnvironmentVariablesProvider.hpp"

#include <memory>

namespace Kiv::System::Scm
{

// The component of the system configuration manager: creates the process's
// SystemConfigurationManager, forwards its phases to it and hands the host
// the environment variables that switch features.
class ScmComponent : public Acf::ComponentBase, public Acf::Internal::IEnvironmentVariablesProvider
{
public:
    static constexpr std::uint32_t startOrder = 1050;

    ScmComponent(Acf::IApplication& application, const String& name);
    ~ScmComponent() override = default;

    static std::shared_ptr<Acf::IComponent> Create(Acf::IApplication& application, const String& name);

    // Each phase but Initialize raises the singleton error when the manager
    // does not exist.
    void Initialize() override;
    void SubscribeServices() override;
    void LoadSettings(const String& settingsPath) override;
    void SetupSettings() override;
    void PublishServices() override;
    void LoadConfig() override;
    void SetupConfig() override;
    void ResetConfig() override;
    void Dispose() override;
    void PowerDown() override;

    void GetEnvironmentVariables(Acf::Internal::Settings::EnvironmentVariables& variables) override;
    void OnEnvironmentVariablesPublished() override;
};

} // namespace Kiv::System::Scm
