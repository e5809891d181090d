#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Hardware/Commons/HardwareManagerInstance.hpp"
#include "Kiv/System/Acf/ComponentBase.hpp"
#include "Kiv/System/Acf/ComponentCategory.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

#include <cstdint>
#include <memory>

namespace Kiv::Hardware::Commons
{

// The component of a hardware area: a System component that drives its
// manager TManager (a process singleton, see HardwareManagerInstance) through
// the framework's settings step. TLibrary is the area's library object (see
// HardwareComponentLibraryBase). An area declares
//
//     class FanControlComponent
//         : public HardwareComponentBase<FanControlComponent, FanControlLibrary, Internal::FanControlComponentManager>
//     {
//     public:
//         FanControlComponent(IApplication& application, const String& name) : HardwareComponentBase(application, name, 2001) {}
//     protected:
//         String GetHardwareVersion() const override;   // areas whose version comes from the identification data
//     };
//
// Every operation that needs the manager raises "Singleton instance of type
// '{0}' was not created yet!" when there is none (before Initialize, after
// Dispose).
template <class TComponent, class TLibrary, class TManager>
class HardwareComponentBase : public System::Acf::ComponentBase,
                              protected System::Commons::Diagnostics::Logging::Loggable<TComponent>
{
public:
    using ManagerInstance = HardwareManagerInstance<TManager>;

    HardwareComponentBase(System::Acf::IApplication& application, const String& name, std::uint32_t startOrder)
        : System::Acf::ComponentBase(
              application, TLibrary::GetInstance(), name, System::Acf::ComponentCategory::System, startOrder, false)
    {
    }

    static std::shared_ptr<System::Acf::IComponent> Create(System::Acf::IApplication& application, const String& name)
    {
        return std::make_shared<TComponent>(application, name);
    }

    void Initialize() override
    {
        ManagerInstance::CreateInstance();
    }

    void LoadSettings(const String& settingsPath) override
    {
        ManagerInstance::GetInstance().LoadSettings(settingsPath);
    }

    void SetupSettings() override
    {
        TManager& manager = ManagerInstance::GetInstance();
        // Asked first: an unreachable source fails before any library is loaded.
        const String hardwareVersion = this->GetHardwareVersion();
        manager.SetupSettings(hardwareVersion);
        this->LogSetupSettings(manager);
    }

    void PublishServices() override
    {
        ManagerInstance::GetInstance().PublishServices();
    }

    void Dispose() override
    {
        ManagerInstance::DisposeInstance();
    }

protected:
    // The board's hardware version; empty for the areas that do without.
    virtual String GetHardwareVersion() const
    {
        return String();
    }

    // The area's account of what it found after set-up.
    virtual void LogSetupSettings(const TManager&)
    {
    }
};

} // namespace Kiv::Hardware::Commons
