#pragma once

#include "Kiv/Hardware/Commons/Modules/IHardwareModule.hpp"
#include "Kiv/System/Commons/Extensibility/ModuleLibraryBase.hpp"

#include <memory>

namespace Kiv
{
class AppDomain;
}

namespace Kiv::Hardware::Commons::Modules
{

// The module factory of a hardware module library. The library exports
//
//     extern "C" HardwareModuleLibraryBase* CreateHardwareModuleLibrary(Kiv::AppDomain& appDomain);
//
// which returns its one object (a function-local static), whose constructor
// registers one factory per module class under the class's moduleName.
class HardwareModuleLibraryBase : public System::Commons::Extensibility::ModuleLibraryBase<IHardwareModule>
{
public:
    // Binds the library's copies of the process-wide facades (AppDomain
    // pointer, log manager, remote-call manager) to the host's AppDomain.
    explicit HardwareModuleLibraryBase(Kiv::AppDomain& appDomain);
    ~HardwareModuleLibraryBase() override;

protected:
    // Registers one factory per module class, under the class's moduleName,
    // in the order given.
    template <class... TModules>
    void AddModuleFactories()
    {
        (this->GetModuleFactory().AddFactoryFunction(
             TModules::moduleName, [] { return std::unique_ptr<IHardwareModule>(std::make_unique<TModules>()); }),
            ...);
    }
};

} // namespace Kiv::Hardware::Commons::Modules
