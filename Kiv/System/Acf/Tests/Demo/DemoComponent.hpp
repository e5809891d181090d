#pragma once

#include "Kiv/System/Acf/ComponentBase.hpp"
#include "Kiv/System/Acf/IControllerComponent.hpp"
#include "Kiv/System/Acf/Tests/Demo/DemoRecorder.hpp"

#include <memory>

namespace Kiv::System::Nm
{
class Notification;
class NotificationSubscriber;
} // namespace Kiv::System::Nm

namespace Kiv::System::Acf::Tests::Demo
{

// The controller component of the test library (see DemoRecorder for what it
// records and how it is made to fail).
class DemoComponent : public ComponentBase, public IControllerComponent
{
public:
    DemoComponent(IApplication& application, const String& name);
    ~DemoComponent() override;

    static std::shared_ptr<IComponent> Create(IApplication& application, const String& name);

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

private:
    void OnStateChanged(const Nm::Notification& notification);

    DemoRecorder recorder;
    std::unique_ptr<Nm::NotificationSubscriber> stateSubscriber;
};

} // namespace Kiv::System::Acf::Tests::Demo
