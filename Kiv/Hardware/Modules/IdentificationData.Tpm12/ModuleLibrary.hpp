#pragma once

#include "Kiv/Hardware/Commons/Modules/HardwareModuleLibraryBase.hpp"

namespace Kiv::Hardware::Modules::IdentificationData::Tpm12
{

// The module library object of libKiv.Hardware.Modules.IdentificationData.Tpm12:
// the identification-data module, then the trusted-data module.
class ModuleLibrary : public Commons::Modules::HardwareModuleLibraryBase
{
public:
    explicit ModuleLibrary(Kiv::AppDomain& appDomain);
};

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm12

extern "C" Kiv::Hardware::Commons::Modules::HardwareModuleLibraryBase* CreateHardwareModuleLibrary(
    Kiv::AppDomain& appDomain);
