#pragma once

#include "Kiv/System/Acf/IComponent.hpp"

#include <cstdint>
#include <limits>

namespace Kiv::System::Rsc::Services
{
class IRscServiceFactory;
}

namespace Kiv::System::Acf
{

// Base of every component: stores the fixed properties and gives every phase
// an empty default. A component class derives it (and IControllerComponent
// when it must be started and stopped) and has a static Create:
//
//     class DemoComponent : public ComponentBase
//     {
//     public:
//         DemoComponent(IApplication& application, const String& name)
//             : ComponentBase(application, DemoLibrary::GetInstance(), name, ComponentCategory::Custom,
//                             GetDefaultStartOrder(), false) {}
//         static std::shared_ptr<IComponent> Create(IApplication& application, const String& name);
//     };
class ComponentBase : public IComponent
{
public:
    static constexpr std::uint32_t maxComponentStartOrder = std::numeric_limits<std::uint32_t>::max();
    static constexpr std::uint32_t customComponentStartOrderShift = 1000;

    // A Custom component never keeps one of the topmost start orders (those
    // at least maxComponentStartOrder - customComponentStartOrderShift are
    // lowered by the shift), so that framework components can always be
    // ordered after every user component.
    ComponentBase(IApplication& application, ILibrary& library, const String& name, ComponentCategory category,
        std::uint32_t startOrder, bool singleton);
    ~ComponentBase() override = default;

    ComponentBase(const ComponentBase&) = delete;
    ComponentBase& operator=(const ComponentBase&) = delete;

    static std::uint32_t GetDefaultStartOrder() { return 100000; }

    IApplication& GetApplication() const override { return application; }
    ILibrary& GetLibrary() const override { return library; }
    String GetFullName() const override { return name; }
    BasicVersion GetVersion() const override;
    ComponentCategory GetCategory() const override { return category; }
    std::uint32_t GetStartOrder() const override { return startOrder; }
    bool IsSingleton() const override { return singleton; }
    bool IsSystemComponent() const override { return systemComponent; }

    void Initialize() override {}
    void SubscribeServices() override {}
    void LoadSettings(const String& /*settingsPath*/) override {}
    void SetupSettings() override {}
    void PublishServices() override {}
    void LoadConfig() override {}
    void SetupConfig() override {}
    void ResetConfig() override {}
    void Dispose() override {}
    void PowerDown() override {}

protected:
    // Publishes a remote service under the component's name as provider; the
    // service manager takes ownership of the factory.
    void PublishComponentService(const char* serviceName, Rsc::Services::IRscServiceFactory* serviceFactory);

private:
    IApplication& application;
    ILibrary& library;
    String name;
    ComponentCategory category;
    std::uint32_t startOrder;
    bool singleton;
    bool systemComponent = false;
};

} // namespace Kiv::System::Acf
