#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Hardware/Commons/Modules/IHardwareModule.hpp"
#include "Kiv/Hardware/Commons/Modules/ModuleName.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

#include <memory>
#include <vector>

namespace Kiv::Hardware::Commons::Internal
{
class HardwareModuleManager;
}
namespace Kiv::Hardware::Commons::Settings
{
class ComponentSettings;
}

namespace Kiv::Hardware::Commons
{

// The base of every hardware area's manager (FanControlComponentManager and
// the like): reads the component's settings document, has the module manager
// load the board's module libraries and set up the modules for the hardware
// version, and lets the area keep typed pointers to its modules and publish
// its services.
//
// The component framework's thread calls LoadSettings, SetupSettings,
// PublishServices and Dispose one after another. The area's service
// implementations read modules on remote-call threads, but only while they
// hold a pin of the manager (HardwareManagerInstance), so the modules do not
// change under them.
class HardwareComponentManagerBase
    : private System::Commons::Diagnostics::Logging::Loggable<HardwareComponentManagerBase>
{
public:
    // ArgumentException for a module name given twice. An empty
    // librariesDirectory is the framework's libraries folder.
    HardwareComponentManagerBase(const String& componentTitle, const std::vector<String>& moduleNames,
        const String& librariesDirectory = String());
    // Dispose; a failure is logged, never thrown.
    virtual ~HardwareComponentManagerBase();

    HardwareComponentManagerBase(const HardwareComponentManagerBase&) = delete;
    HardwareComponentManagerBase& operator=(const HardwareComponentManagerBase&) = delete;

    // Reads the document; NotExistException for a missing file; the target
    // must name a device and a platform.
    void LoadSettings(const String& path);
    void SetupSettings(const String& hardwareVersion);
    void PublishServices() const;
    // Clears the module pointers, disposes the modules (each once) and
    // unloads the libraries; raises the first failure. May run again.
    void Dispose();

    const String& GetComponentTitle() const;
    Modules::IHardwareModule* GetHardwareModuleByName(const String& moduleName) const;
    const Settings::ComponentSettings& GetComponentSettings() const { return *this->componentSettings; }
    // InvalidConfigException "This component ({0}) must not have hardware
    // version dependent settings!" when an entry has a minimal hardware version.
    void EnsureNoHardwareVersionDependentSettings(const Settings::ComponentSettings& settings) const;

    template <class... IModules>
    static std::vector<String> GetModuleNames()
    {
        return {Modules::ModuleNameOf<IModules>()...};
    }

    // Null when absent or when the module of that name does not implement T.
    template <class T>
    T* GetHardwareModule() const
    {
        return dynamic_cast<T*>(this->GetHardwareModuleByName(Modules::ModuleNameOf<T>()));
    }

protected:
    virtual void ValidateSettings(const Settings::ComponentSettings& settings) const;
    virtual void PublishHardareModuleServices() const = 0;
    virtual void InitializeModulePointers();
    virtual void ClearModulePointers();

private:
    std::unique_ptr<Internal::HardwareModuleManager> moduleManager;
    std::unique_ptr<Settings::ComponentSettings> componentSettings;
};

} // namespace Kiv::Hardware::Commons
