#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Hardware/Commons/Internal/ModuleLibraryManager.hpp"
#include "Kiv/Hardware/Commons/Modules/IHardwareModule.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

#include <memory>
#include <vector>

namespace Kiv::Hardware::Commons::Settings
{
class ComponentSettings;
class ModuleSettings;
} // namespace Kiv::Hardware::Commons::Settings

namespace Kiv::Hardware::Commons::Internal
{

// The modules of one hardware component: loads the module libraries, creates
// one module per requested module name that some library provides, sets each
// up with the module settings that fit the board's hardware version, and at
// the end disposes the modules, destroys them and unloads the libraries.
//
// The thread that drives the component's phases calls everything;
// GetHardwareModuleByName only reads the module list, which does not change
// between the end of SetupSettings and the start of Dispose.
class HardwareModuleManager : private System::Commons::Diagnostics::Logging::Loggable<HardwareModuleManager>
{
public:
    using ModulePtr = ModuleLibraryManager::ModulePtr;

    // ArgumentException "Invalid parameter value: 'moduleNames' = '<name>':
    // Duplicate module name" for a name given twice. An empty
    // librariesDirectory is the framework's libraries folder.
    HardwareModuleManager(const String& componentTitle, const std::vector<String>& moduleNames,
        const String& librariesDirectory = String());
    // Dispose; a failure is logged, never thrown.
    ~HardwareModuleManager();

    HardwareModuleManager(const HardwareModuleManager&) = delete;
    HardwareModuleManager& operator=(const HardwareModuleManager&) = delete;

    const String& GetComponentTitle() const noexcept { return this->libraryManager.GetComponentTitle(); }
    std::vector<String> GetModuleNames() const { return this->moduleNames; }
    const ModuleLibraryManager& GetLibraryManager() const noexcept { return this->libraryManager; }

    void SetupSettings(const Settings::ComponentSettings& settings, const String& hardwareVersion);
    // Disposes every module once, last created first, also when one of them
    // fails; destroys them; unloads the libraries. Then raises the first
    // failure. A further call does nothing.
    void Dispose();

    Modules::IHardwareModule* GetHardwareModuleByName(const String& moduleName) const;

private:
    void EnsureModuleNamesAreUnique() const;
    void LoadLibraries(const Settings::ComponentSettings& settings);
    void LoadModules(const Settings::ComponentSettings& settings);
    void LoadModule(const String& moduleName, const Settings::ComponentSettings& settings);
    void LoadModuleFromAnyLibrary(const String& moduleName);
    void LoadModuleFromSpecificLibrary(const String& moduleName, const String& libraryName);
    void AddModule(ModulePtr module);
    void SetupModules(const Settings::ComponentSettings& settings, const String& hardwareVersion) const;
    void SetupModule(Modules::IHardwareModule& module, const Settings::ComponentSettings& settings,
        const String& hardwareVersion) const;
    void SetupModule(Modules::IHardwareModule& module, const Settings::ModuleSettings& moduleSettings) const;
    void DisposeModules(std::exception_ptr& firstFailure);
    void DisposeModule(Modules::IHardwareModule& module) const;

private:
    ModuleLibraryManager libraryManager;
    std::vector<String> moduleNames;
    std::vector<ModulePtr> modules;
};

} // namespace Kiv::Hardware::Commons::Internal
