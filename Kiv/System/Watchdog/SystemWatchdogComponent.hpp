#pragma once

#include "Kiv/System/Acf/ComponentBase.hpp"
#include "Kiv/System/Acf/IControllerComponent.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Watchdog/Internal/SystemWatchdogConfig.hpp"
#include "Kiv/System/Watchdog/Internal/SystemWatchdogSettings.hpp"

#include <memory>

namespace Kiv::System::Watchdog
{

// The system watchdog in a process: the primary instance runs the watchdog
// manager; a secondary one only publishes the services, which answer where
// the primary runs.
class SystemWatchdogComponent : public Acf::ComponentBase,
                                public Acf::IControllerComponent,
                                private Commons::Diagnostics::Logging::Loggable<SystemWatchdogComponent>
{
public:
    static constexpr std::uint32_t startOrder = 1013;

    SystemWatchdogComponent(Acf::IApplication& application, const String& name);
    ~SystemWatchdogComponent() override = default;

    static std::shared_ptr<Acf::IComponent> Create(Acf::IApplication& application, const String& name);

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
    void Start() override;
    void Stop() override;

    const Internal::SystemWatchdogSettings& GetSettings() const { return this->settings; }
    const Internal::SystemWatchdogConfig& GetConfig() const { return this->config; }

private:
    bool IsPrimary() const { return this->settings.role == "primary"; }

    Internal::SystemWatchdogSettings settings;
    Internal::SystemWatchdogConfig config;
    String processName;
    bool powerDownCalled = false;
};

} // namespace Kiv::System::Watchdog
