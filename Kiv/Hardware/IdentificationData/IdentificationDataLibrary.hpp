#pragma once

#include "Kiv/Hardware/Commons/HardwareComponentLibraryBase.hpp"

namespace Kiv::Hardware::IdentificationData
{

class IdentificationDataComponent;

// The library object of libKiv.Hardware.IdentificationData: registers the one
// component type IdentificationDataComponent.
class IdentificationDataLibrary
    : public Commons::HardwareComponentLibraryBase<IdentificationDataLibrary, IdentificationDataComponent>
{
public:
    using HardwareComponentLibraryBase::HardwareComponentLibraryBase;
};

} // namespace Kiv::Hardware::IdentificationData

extern "C" Kiv::System::Acf::ILibrary& KivDynamicLibraryMain(Kiv::AppDomain& appDomain);
