#pragma once

#include "Kiv/Hardware/Modules/TestModules1/TestModuleABase.hpp"

namespace Kiv::Hardware::Modules::TestModules1::Simulation
{

class TestModuleA : public TestModuleABase<TestModuleA, 42>
{
};

} // namespace Kiv::Hardware::Modules::TestModules1::Simulation
