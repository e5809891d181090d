#pragma once

#include "Kiv/Hardware/Commons/Modules/HardwareModuleLibraryBase.hpp"

namespace Kiv::Hardware::Modules::TestModules1::Simulation
{

// The module library object of libKiv.Hardware.Modules.TestModules1.Simulation.
class TestModules1Library : public Commons::Modules::HardwareModuleLibraryBase
{
public:
    explicit TestModules1Library(Kiv::AppDomain& appDomain);
};

} // namespace Kiv::Hardware::Modules::TestModules1::Simulation

extern "C" Kiv::Hardware::Commons::Modules::HardwareModuleLibraryBase* CreateHardwareModuleLibrary(
    Kiv::AppDomain& appDomain);
