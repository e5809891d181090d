#pragma once

#include "Kiv/BasicString.hpp"

namespace Kiv::Hardware::Commons::Settings
{
class ModuleSettings;
}

namespace Kiv::Hardware::Commons::Modules
{

class HardwareModuleProvider;

// The board-specific part of a hardware area, created by a module library and
// owned by the component's module manager. Each area's module interface
// derives it and adds its own operations; the module's name is the full type
// name of that interface with "::" written as "." (see HardwareModuleBase).
class IHardwareModule
{
public:
    virtual ~IHardwareModule() = default;

    // Once, after every module of the component exists; the provider finds
    // the sibling modules. Invalid settings are reported by throwing.
    virtual void SetupSettings(const Settings::ModuleSettings& settings, const HardwareModuleProvider& provider) = 0;
    // Once, before the module is destroyed.
    virtual void Dispose() = 0;
    virtual const String& GetModuleName() const = 0;
    // The file name of the module library that created the module.
    virtual String GetLibraryFileName() const = 0;
    // Whether the module is ready for use; the area serves only enabled modules.
    virtual bool IsEnabled() const = 0;

protected:
    IHardwareModule() = default;
    IHardwareModule(const IHardwareModule&) = default;
    IHardwareModule& operator=(const IHardwareModule&) = default;
};

} // namespace Kiv::Hardware::Commons::Modules
