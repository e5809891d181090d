#include "Kiv/Hardware/Commons/Modules/HardwareModuleProvider.hpp"

#include "Kiv/Hardware/Commons/Internal/HardwareModuleManager.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

namespace Kiv::Hardware::Commons::Modules
{

HardwareModuleProvider::HardwareModuleProvider(const Internal::HardwareModuleManager& manager) : manager(&manager)
{
}

IHardwareModule* HardwareModuleProvider::GetHardwareModuleByName(const String& moduleName) const
{
    // A default-constructed provider has no one to ask; refuse rather than
    // dereference nothing.
    if (this->manager == nullptr)
    {
        throw System::Commons::InvalidOperationException("HardwareModuleProvider has no module manager");
    }
    return this->manager->GetHardwareModuleByName(moduleName);
}

} // namespace Kiv::Hardware::Commons::Modules
