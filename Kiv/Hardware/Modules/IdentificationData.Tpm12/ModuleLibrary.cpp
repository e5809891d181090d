#include "Kiv/Hardware/Modules/IdentificationData.Tpm12/ModuleLibrary.hpp"

#include "Kiv/Hardware/Modules/IdentificationData.Tpm12/IdentificationDataModule.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm12/TrustedDataModule.hpp"

namespace Kiv::Hardware::Modules::IdentificationData::Tpm12
{

ModuleLibrary::ModuleLibrary(Kiv::AppDomain& appDomain) : Commons::Modules::HardwareModuleLibraryBase(appDomain)
{
    this->AddModuleFactories<IdentificationDataModule, TrustedDataModule>();
}

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm12

extern "C" Kiv::Hardware::Commons::Modules::HardwareModuleLibraryBase* CreateHardwareModuleLibrary(
    Kiv::AppDomain& appDomain)
{
    // Created on the first call (thread-safe), destroyed when the library is
    // unloaded or the process ends.
    static Kiv::Hardware::Modules::IdentificationData::Tpm12::ModuleLibrary library(appDomain);
    return &library;
}
