#include "Kiv/Hardware/Modules/TestModules1.Simulation/TestModules1Library.hpp"

#include "Kiv/Hardware/Modules/TestModules1.Simulation/TestModuleA.hpp"
#include "Kiv/Hardware/Modules/TestModules1.Simulation/TestModuleB.hpp"

namespace Kiv::Hardware::Modules::TestModules1::Simulation
{

TestModules1Library::TestModules1Library(Kiv::AppDomain& appDomain)
    : Commons::Modules::HardwareModuleLibraryBase(appDomain)
{
    this->AddModuleFactories<TestModuleA, TestModuleB>();
}

} // namespace Kiv::Hardware::Modules::TestModules1::Simulation

extern "C" Kiv::Hardware::Commons::Modules::HardwareModuleLibraryBase* CreateHardwareModuleLibrary(
    Kiv::AppDomain& appDomain)
{
    // Created on the first call (thread-safe), destroyed when the library is
    // unloaded or the process ends.
    static Kiv::Hardware::Modules::TestModules1::Simulation::TestModules1Library library(appDomain);
    return &library;
}
