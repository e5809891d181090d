#pragma once

#include "Kiv/System/Acf/ComponentBase.hpp"
#include "Kiv/System/Acf/Tests/Demo/DemoRecorder.hpp"

#include <memory>

namespace Kiv::System::Acf::Tests::Demo
{

// A System component of the test library that is no controller component;
// records and fails like DemoComponent.
class DemoPlainComponent : public ComponentBase
{
public:
    DemoPlainComponent(IApplication& application, const String& name);
    ~DemoPlainComponent() override;

    static std::shared_ptr<IComponent> Create(IApplication& application, const String& name);

    void Initialize() override { recorder.Enter("Initialize"); }
    void SubscribeServices() override { recorder.Enter("SubscribeServices"); }
    void LoadSettings(const String& settingsPath) override;
    void SetupSettings() override { recorder.Enter("SetupSettings"); }
    void PublishServices() override { recorder.Enter("PublishServices"); }
    void LoadConfig() override { recorder.Enter("LoadConfig"); }
    void SetupConfig() override { recorder.Enter("SetupConfig"); }
    void ResetConfig() override { recorder.Enter("ResetConfig"); }
    void Dispose() override { recorder.Enter("Dispose"); }
    void PowerDown() override { recorder.Enter("PowerDown"); }

private:
    DemoRecorder recorder;
};

} // namespace Kiv::System::Acf::Tests::Demo
