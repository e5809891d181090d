#pragma once

#include "Kiv/BasicString.hpp"

namespace Kiv::Hardware::Commons::Internal
{
class HardwareModuleManager;
}

namespace Kiv::Hardware::Commons::Modules
{

class IHardwareModule;

// What a module may ask of its component during set-up: its sibling modules
// by name.
class HardwareModuleProvider
{
public:
    // No manager: GetHardwareModuleByName raises InvalidOperationException.
    HardwareModuleProvider() = default;
    explicit HardwareModuleProvider(const Internal::HardwareModuleManager& manager);

    // The component's module of that name, null when there is none.
    IHardwareModule* GetHardwareModuleByName(const String& moduleName) const;

private:
    const Internal::HardwareModuleManager* manager = nullptr;
};

} // namespace Kiv::Hardware::Commons::Modules
