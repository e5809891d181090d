#include "Kiv/Hardware/Modules/IdentificationData.Linux/ModuleLibrary.hpp"

#include "Kiv/Hardware/Modules/IdentificationData.Linux/SettingsDataModule.hpp"

namespace Kiv::Hardware::Modules::IdentificationData::Linux
{

ModuleLibrary::ModuleLibrary(Kiv::AppDomain& appDomain) : Commons::Modules::HardwareModuleLibraryBase(appDomain)
{
    this->AddModuleFactories<SettingsDataModule>();
}

} // namespace Kiv::Hardware::Modules::IdentificationData::Linux

extern "C" Kiv::Hardware::Commons::Modules::HardwareModuleLibraryBase* CreateHardwareModuleLibrary(
    Kiv::AppDomain& appDomain)
{
    // Created on the first call (thread-safe), destroyed when the library is
    // unloaded or the process ends.
    static Kiv::Hardware::Modules::IdentificationData::Linux::ModuleLibrary library(appDomain);
    return &library;
}
