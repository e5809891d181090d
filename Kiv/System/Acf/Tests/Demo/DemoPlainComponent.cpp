#include "Kiv/System/Acf/Tests/Demo/DemoPlainComponent.hpp"

#include "Kiv/System/Acf/Tests/Demo/DemoLibrary.hpp"

namespace Kiv::System::Acf::Tests::Demo
{

DemoPlainComponent::DemoPlainComponent(IApplication& application, const String& name)
    : ComponentBase(application, DemoLibrary::GetInstance(), name, ComponentCategory::System,
          GetDefaultStartOrder(), false),
      recorder(name)
{
    this->recorder.Record("Created");
}

DemoPlainComponent::~DemoPlainComponent()
{
    this->recorder.Record("Destroyed");
}

std::shared_ptr<IComponent> DemoPlainComponent::Create(IApplication& application, const String& name)
{
    return std::make_shared<DemoPlainComponent>(application, name);
}

void DemoPlainComponent::LoadSettings(const String& settingsPath)
{
    this->recorder.LoadSettings(settingsPath);
    this->recorder.Enter("LoadSettings");
}

} // namespace Kiv::System::Acf::Tests::Demo
