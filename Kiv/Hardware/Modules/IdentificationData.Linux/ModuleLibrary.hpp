#pragma once

#include "Kiv/Hardware/Commons/Modules/HardwareModuleLibraryBase.hpp"

namespace Kiv::Hardware::Modules::IdentificationData::Linux
{

// The module library object of libKiv.Hardware.Modules.IdentificationData.Linux:
// the settings-data module.
class ModuleLibrary : public Commons::Modules::HardwareModuleLibraryBase
{
public:
    explicit ModuleLibrary(Kiv::AppDomain& appDomain);
};

} // namespace Kiv::Hardware::Modules::IdentificationData::Linux

extern "C" Kiv::Hardware::Commons::Modules::HardwareModuleLibraryBase* CreateHardwareModuleLibrary(
    Kiv::AppDomain& appDomain);
