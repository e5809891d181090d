#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Hardware/Commons/Internal/SharedModuleLibrary.hpp"
#include "Kiv/Hardware/Commons/Modules/HardwareModuleExtendedData.hpp"
#include "Kiv/Hardware/Commons/Modules/ModuleName.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

namespace Kiv::Hardware::Commons::Modules
{

// The base of every module implementation Impl of the module interface
// IModule: gives the module name (that of IModule) and the library's file
// name.
//
//     class FanControlModule : public HardwareModuleBase<IFanControlModule, FanControlModule> { ... };
template <class IModule, class Impl>
class HardwareModuleBase : public HardwareModuleExtendedData,
                           public IModule,
                           protected System::Commons::Diagnostics::Logging::Loggable<Impl>
{
public:
    static inline const String moduleName = ModuleNameOf<IModule>();

    const String& GetModuleName() const override
    {
        return moduleName;
    }

    String GetLibraryFileName() const override
    {
        return this->GetLibraryPointer()->GetLoader().GetFileName();
    }

protected:
    HardwareModuleBase() = default;
};

} // namespace Kiv::Hardware::Commons::Modules
