#include "Kiv/Hardware/IdentificationData/IdentificationDataLibrary.hpp"

#include "Kiv/Hardware/IdentificationData/IdentificationDataComponent.hpp"

extern "C" Kiv::System::Acf::ILibrary& KivDynamicLibraryMain(Kiv::AppDomain& appDomain)
{
    return Kiv::Hardware::IdentificationData::IdentificationDataLibrary::Main(appDomain);
}
